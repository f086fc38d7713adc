// Angle reduction in fixed point. The double product |x| * 1/(2 pi) is one 64 x 64 -> 128-bit
// multiply of the mantissas, rounded to 56 bits as the double multiplication rounds (nearest,
// ties to even); the fraction, the quadrant and the position in it are bit fields of that word
// and exact, as the double subtractions of the integral part are. The quarter turn of COS and
// the mirror 1 - r are exact sums rounded to 56 bits, except where the double addition keeps the
// larger operand unchanged (exponents 57 or more apart).
#include "values/math_reduce.h"

#include <bit>

namespace tarvic::math_detail {

using namespace reduce_detail;

// `bits` <= 0 where the product is an integer or an underflow (the fraction is then 0).
Fixed turns_of(Double a) {
  if (is_zero(a)) return {};
  const u128 p = u128{mantissa(a)} * kInverseTwoPi;  // 111 or 112 bits
  const auto hi = static_cast<uint64_t>(p >> 64), lo = static_cast<uint64_t>(p);
  const int top = static_cast<int>(hi >> 47);  // 1 for 112 bits
  // The product's stored exponent before rounding; at 0 or below it is an underflow.
  const int e = static_cast<int>(exponent(a)) + kInverseTwoPiExponent - 128 + top - 1;
  if (e <= 0) return {};
  // Its top 56 bits, rounded on the 55 or 56 below them; a carry out of the top makes 2^56,
  // the same value.
  const int drop = 55 + top;
  return fraction_of(round_dropped(hi << (64 - drop) | lo >> drop, lo, drop), e);
}

QuarterTurn quarter_turn_general(Fixed t) {
  t = with_quarters(t);
  const int w = t.bits - 2;
  QuarterTurn q;
  if (w >= 64) {  // far below a quarter turn
    q.r = {t.v, w};
    return q;
  }
  q.quadrant = static_cast<unsigned>(t.v >> w) & 3;
  uint64_t r = t.v & ((uint64_t{1} << w) - 1);
  if (q.quadrant & 1) {
    const uint64_t one = uint64_t{1} << w;
    // 1 - r, or 1 itself where r lies 57 or more binary places below it.
    if (r == 0 || 1 + w - bit_length(r) >= kAlignLimit) {
      r = one;
    } else {
      r = round_to_double(one - r);
    }
  }
  q.r = {r, w};
  return q;
}

QuarterTurn cosine_turn_general(Fixed fraction) {
  const Fixed t = with_quarters(fraction);
  // t + 0.25: a fraction whose exponent lies 57 or more below 0.25's leaves 0.25. t's stored
  // exponent is 128 + bit_length(v) - bits, 0.25's is 127.
  if (t.v == 0 || t.bits - bit_length(t.v) - 1 >= kAlignLimit) return quarter_turn({1, 2});
  if (t.bits <= 62) {
    const uint64_t one = uint64_t{1} << t.bits;
    uint64_t sum = round_to_double(t.v + (one >> 2));
    if (sum >= one) sum -= one;
    return quarter_turn({sum, t.bits});
  }
  // t < 2^-6, so the sum lies in 0.25 .. 0.5, where a unit of the last place is 2^-57.
  const int k = t.bits - 57;
  uint64_t kept = t.v >> k;
  const uint64_t rest = t.v & ((uint64_t{1} << k) - 1), half = uint64_t{1} << (k - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  return quarter_turn({(uint64_t{1} << 55) + kept, 57});
}

QuarterTurn sine_quarter_turn(Double a) {
  return quarter_turn(turns_of(a));
}

QuarterTurn cosine_quarter_turn(Double a) {
  return cosine_turn(turns_of(a));
}

SineAndCosine sine_and_cosine_quarter_turns(Double a, bool with_sine) {
  const Fixed t = turns_of(a);
  SineAndCosine out;
  if (with_sine) out.sine = quarter_turn(t);
  out.cosine = cosine_turn(t);
  return out;
}

Double quarter_of_double(const Fixed& r) {
  if (r.v == 0) return {};
  const int len = bit_length(r.v);
  const uint64_t m = len > kDoubleBits ? r.v >> (len - kDoubleBits) : r.v << (kDoubleBits - len);
  return make_double(false, static_cast<unsigned>(128 + len - r.bits - 2), m);
}

}  // namespace tarvic::math_detail
