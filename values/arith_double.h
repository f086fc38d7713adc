// Double precision arithmetic: + - * / on 56-bit mantissas, round to nearest, ties to even.
//
// The rules are those of single precision (see arith_single.h) on 56 bits: one rounding of the
// exact result, zero below 2^-128, overflow to the largest magnitude, and in + and - operands
// whose exponents are 57 or more apart give the larger one unchanged.
#pragma once
#include "values/number.h"

namespace tarvic {

DoubleResult double_add(Double a, Double b);
DoubleResult double_sub(Double a, Double b);
DoubleResult double_mul(Double a, Double b);
DoubleResult double_div(Double a, Double b);

constexpr Double double_negate(Double x) {
  return is_zero(x) ? x : Double{x.bits ^ (1ull << 55)};
}
constexpr Double double_abs(Double x) {
  return Double{x.bits & ~(1ull << 55)};
}

int double_compare(Double a, Double b);

}  // namespace tarvic
