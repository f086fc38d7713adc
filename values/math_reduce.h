// Angle reduction for SIN and COS of both precisions: |x| to a fraction of a turn, then to a
// quadrant and the position within it. The designed steps are double operations (the product
// with the stored 1 / (2 pi), the fraction, a quarter turn added for COS, the mirror 1 - r in
// the odd quadrants), each rounded to 56 bits; here they run on 64-bit fixed-point words after
// one 64 x 64 -> 128-bit multiply, with each rounding done where the double operation rounds
// and as it rounds.
#pragma once
#include <cstdint>

#include "values/number.h"

namespace tarvic::math_detail {

// A non-negative number v * 2^-bits, v below 2^63 with at most 56 significant bits.
struct Fixed {
  uint64_t v = 0;
  int bits = 0;
};

// The quadrant k of the turn and the position r in it (0 <= r <= 1), mirrored to 1 - r in the
// odd quadrants, so that sin(2 pi t) = +-sin(r pi / 2) for the fraction t of a turn.
struct QuarterTurn {
  unsigned quadrant = 0;
  Fixed r;
};

// For SIN of a >= 0: the fraction of a / (2 pi).
QuarterTurn sine_quarter_turn(Double a);
// For COS of a >= 0: a quarter turn past the fraction of a / (2 pi).
QuarterTurn cosine_quarter_turn(Double a);

// Both from one reduction, for TAN; the sine's only `with_sine` (SIN of |a| < 2^-28 is a).
struct SineAndCosine {
  QuarterTurn sine, cosine;
};
SineAndCosine sine_and_cosine_quarter_turns(Double a, bool with_sine);

// r / 4 as a single (the double rounded on its 25th bit, a half away from zero) and as a
// double (exact).
Single quarter_of_single(const Fixed& r);
Double quarter_of_double(const Fixed& r);

}  // namespace tarvic::math_detail
