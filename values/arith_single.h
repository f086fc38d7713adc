// Single precision arithmetic: + - * / with round to nearest, ties to even, on the exact result.
//
// Results are those of exact arithmetic rounded once to 24 bits, with these rules of the format:
// - an exact result below 2^-128 (exponent under 1 before rounding) is zero, all bytes 0;
// - a rounded result above the largest single overflows: the largest magnitude with the
//   result's sign and NumStatus::Overflow;
// - in + and -, operands whose exponents are 25 or more apart give the larger one unchanged;
// - a zero divisor gives the largest magnitude with the dividend's sign (positive for 0 / 0)
//   and NumStatus::DivisionByZero.
#pragma once
#include "values/number.h"

namespace tarvic {

SingleResult single_add(Single a, Single b);
SingleResult single_sub(Single a, Single b);
SingleResult single_mul(Single a, Single b);
SingleResult single_div(Single a, Single b);

// -x; a zero stays as it is.
constexpr Single single_negate(Single x) {
  return is_zero(x) ? x : Single{x.bits ^ 0x800000u};
}
constexpr Single single_abs(Single x) {
  return Single{x.bits & ~0x800000u};
}

// -1, 0 or +1 in the sense of a - b. Zeros are equal whatever their other bytes.
int single_compare(Single a, Single b);

}  // namespace tarvic
