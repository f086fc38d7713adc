// Angle reduction for SIN and COS of both precisions: |x| to a fraction of a turn, then to a
// quadrant and the position within it. The designed steps are double operations (the product
// with the stored 1 / (2 pi), the fraction, a quarter turn added for COS, the mirror 1 - r in
// the odd quadrants), each rounded to 56 bits; here they run on one 128-bit fixed-point word,
// with each rounding done where the double operation rounds and as it rounds.
#pragma once
#include "values/number.h"

namespace tarvic::math_detail {

using u128 = unsigned __int128;

// A non-negative number v * 2^-bits with at most 56 significant bits in v.
struct Fixed {
  u128 v = 0;
  int bits = 0;
};

// The quadrant k of the turn and the position r in it (0 <= r <= 1), mirrored to 1 - r in the
// odd quadrants, so that sin(2 pi t) = +-sin(r pi / 2) for the fraction t of a turn.
struct QuarterTurn {
  unsigned quadrant = 0;
  Fixed r;
};

// For SIN of a >= 2^-28 (SIN of a smaller argument is the argument): the fraction of
// a / (2 pi).
QuarterTurn sine_quarter_turn(Double a);
// For COS of a >= 0: a quarter turn past the fraction of a / (2 pi).
QuarterTurn cosine_quarter_turn(Double a);

// r / 4 as a single (the double rounded on its 25th bit, a half away from zero) and as a
// double (exact).
Single quarter_of_single(const Fixed& r);
Double quarter_of_double(const Fixed& r);

}  // namespace tarvic::math_detail
