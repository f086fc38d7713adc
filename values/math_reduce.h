// Angle reduction for SIN and COS of both precisions: to a fraction of a turn, then to a
// quadrant, computed in double precision.
#pragma once
#include "values/number.h"

namespace tarvic::math_detail {

// frac(a / (2 pi)) for a >= 0, by multiplying with the stored double 1 / (2 pi).
Double turns_of(Double a);
// frac(frac(a / (2 pi)) + 0.25): the cosine is the sine a quarter turn later.
Double turns_of_cosine(Double a);

// A fraction of a turn t (0 <= t < 1) as a quadrant k = INT(4t) and the position r = 4t - k
// within it, mirrored to 1 - r in the odd quadrants so that sin(2 pi t) = +-sin(r pi / 2).
struct QuarterTurn {
  unsigned quadrant = 0;
  Double r;
};
QuarterTurn quarter_turn(Double t);

// Double constants the reductions share.
inline constexpr Double kDoubleQuarter{0x7F00000000000000ull};  // 0.25

}  // namespace tarvic::math_detail
