// 16-bit integer arithmetic. + - * redo a result that does not fit in single precision, so
// their result is an Integer or a Single Number; / always gives a single; \ and MOD take
// integers that the caller has made with to_int (number_convert.h).
#pragma once
#include "values/number.h"

namespace tarvic {

NumResult int_add(int16_t a, int16_t b);
// a - (-32768) is a + 32768 brought back to an integer: IntOverflow (error 6) when a >= 0.
NumResult int_sub(int16_t a, int16_t b);
NumResult int_mul(int16_t a, int16_t b);
// a / b in single precision.
SingleResult int_divide(int16_t a, int16_t b);

// a \ b, truncated toward zero. A zero divisor gives DivisionByZero with the largest single of
// the dividend's sign; -32768 \ -1 gives single 32768. Otherwise the result is an Integer.
NumResult int_div(int16_t a, int16_t b);
// a MOD b, with the sign of the dividend; a zero divisor as for int_div.
NumResult int_mod(int16_t a, int16_t b);

// -a; -(-32768) is single 32768.
Number int_negate(int16_t a);
constexpr int int_compare(int16_t a, int16_t b) {
  return (a > b) - (a < b);
}

}  // namespace tarvic
