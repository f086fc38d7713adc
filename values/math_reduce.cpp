// Angle reduction. Taking the integral part off is exact; the product with 1 / (2 pi) and
// the mirroring 1 - r are rounded as any double operation is.
#include "values/math_reduce.h"

#include "values/arith_double.h"
#include "values/number_convert.h"

namespace tarvic::math_detail {
namespace {

constexpr Double kInverseTwoPi{0x7E22F9836E4E4415ull};  // 0.15915494309189535 = 1 / (2 pi)
constexpr Double kFour{0x8300000000000000ull};

Double frac(Double v) {
  return double_sub(v, double_int(v)).value;
}

}  // namespace

Double turns_of(Double a) {
  return frac(double_mul(a, kInverseTwoPi).value);
}

Double turns_of_cosine(Double a) {
  return frac(double_add(turns_of(a), kDoubleQuarter).value);
}

QuarterTurn quarter_turn(Double t) {
  const Double q = double_mul(t, kFour).value;
  const Double k = double_int(q);
  QuarterTurn out;
  out.quadrant = static_cast<unsigned>(double_to_int(k).value) & 3;
  out.r = double_sub(q, k).value;
  if (out.quadrant & 1) out.r = double_sub(kDoubleOne, out.r).value;
  return out;
}

}  // namespace tarvic::math_detail
