// Angle reduction for SIN and COS of both precisions: |x| to a fraction of a turn, then to a
// quadrant and the position within it. The designed steps are double operations (the product
// with the stored 1 / (2 pi), the fraction, a quarter turn added for COS, the mirror 1 - r in
// the odd quadrants), each rounded to 56 bits; here they run on 64-bit fixed-point words after
// one 64 x 64 -> 128-bit multiply, with each rounding done where the double operation rounds
// and as it rounds. The steps are inline so that the single functions run them as one piece.
#pragma once
#include <bit>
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

namespace reduce_detail {

using u128 = unsigned __int128;

inline constexpr uint64_t kInverseTwoPi = 0x22F9836E4E4415ull | (1ull << 55);  // of 1 / (2 pi)
inline constexpr int kInverseTwoPiExponent = 0x7E;
inline constexpr int kAlignLimit = 57;  // the double addition's: a smaller operand is dropped
inline constexpr int kDoubleBits = 56;

inline int bit_length(uint64_t v) {
  return 64 - std::countl_zero(v);
}

// v rounded to 56 significant bits, nearest, ties to even, kept at its scale.
inline uint64_t round_to_double(uint64_t v) {
  const int len = bit_length(v);
  if (len <= kDoubleBits) return v;
  const uint64_t unit = uint64_t{1} << (len - kDoubleBits), half = unit >> 1, rest = v & (unit - 1);
  v -= rest;
  if (rest > half || (rest == half && (v & unit))) v += unit;
  return v;
}

// m rounded on its low `drop` bits (1 <= drop < 64 below the kept ones in `low`): nearest, ties
// to even.
inline uint64_t round_dropped(uint64_t kept, uint64_t low, int drop) {
  const uint64_t rest = low & ((uint64_t{1} << drop) - 1), half = uint64_t{1} << (drop - 1);
  return kept + (rest > half || (rest == half && (kept & 1)));
}

// The fraction of a product m * 2^(e - 184) rounded to 56 bits (`bits` <= 0: an integer).
inline Fixed fraction_of(uint64_t m, int e) {
  const int bits = 184 - e;
  if (bits <= 0) return {};
  if (bits > kDoubleBits) return {m, bits};  // below 1: all of it
  return {m & ((uint64_t{1} << bits) - 1), bits};
}

}  // namespace reduce_detail

// The fraction of a * 1/(2 pi) (a >= 0) as the double multiplication rounds the product.
Fixed turns_of(Double a);

// The same for a single a >= 0, which is the double of its value with 32 zero bits below its
// mantissa: the product is 79 or 80 bits wide, its top 56 rounded on the 23 or 24 below them
// (here always on 24, the product being moved up to 80 bits first).
[[gnu::always_inline]] inline Fixed single_turns_of(Single a) {
  using namespace reduce_detail;
  u128 p = u128{mantissa(a)} * kInverseTwoPi;
  const int top = static_cast<int>(p >> 79);  // 1 for 80 bits
  // The product's stored exponent before rounding; at 0 or below it is an underflow.
  const int e = static_cast<int>(exponent(a)) + kInverseTwoPiExponent - 129 + top;
  if (e <= 0) return {};
  p <<= 1 - top;
  const auto kept = static_cast<uint64_t>(p >> 24);
  const uint64_t rest = static_cast<uint64_t>(p) & 0xFFFFFF;  // nearest, ties to even:
  return fraction_of(kept + (rest + (kept & 1) > 0x800000), e);
}

// The common case of SIN and COS of a single a >= 0 in one piece, where the fraction of a turn
// has 2 .. 56 bits (2 .. 55 for COS): the same rounded product as single_turns_of, the quadrant
// and the position r as quarter_turn gives them (COS's quarter turn past the fraction is the
// next quadrant, the sum being exact), and r / 4 rounded as quarter_of_single rounds it (its
// top 24 bits, a half at the 25th going up) as the host's binary32, which holds it exactly.
// False where the general steps must run.
struct HostQuarter {
  unsigned quadrant;
  float s;
};
[[gnu::always_inline]] inline bool single_host_quarter(Single a, bool cosine, HostQuarter& q) {
  using namespace reduce_detail;
  const u128 p = u128{mantissa(a)} * kInverseTwoPi;
  const auto hi = static_cast<uint64_t>(p >> 64), lo = static_cast<uint64_t>(p);
  const int top = static_cast<int>(hi >> 15);  // 1 for 80 bits
  const int bits = 184 - (static_cast<int>(exponent(a)) + kInverseTwoPiExponent - 129 + top);
  if (bits < 2 || bits > (cosine ? kDoubleBits - 1 : kDoubleBits)) return false;
  // The top 56 bits rounded on the 23 or 24 below them, nearest, ties to even.
  const int drop = 23 + top;
  uint64_t kept = hi << (64 - drop) | lo >> drop;
  const uint64_t rest = lo << (64 - drop) >> 40;  // the dropped bits as 24, a half at 2^23
  kept += rest + (kept & 1) > 0x800000;
  const int w = bits - 2;
  q.quadrant = (static_cast<unsigned>(kept >> w) + (cosine ? 1 : 0)) & 3;
  const uint64_t one = uint64_t{1} << w;
  uint64_t r = kept & (one - 1);
  if (q.quadrant & 1) r = one - r;
  if (r == 0) {
    q.s = 0.0f;
    return true;
  }
  const int len = bit_length(r);
  const uint64_t unit = len > 24 ? uint64_t{1} << (len - 24) : 1;
  const uint64_t rounded = (r + (unit >> 1)) & ~(unit - 1);
  q.s = static_cast<float>(static_cast<int64_t>(rounded)) *
        std::bit_cast<float>(static_cast<uint32_t>(127 - bits) << 23);  // times 2^-bits
  return true;
}

// t with at least two bits below the point, so that quarter turns are whole units.
inline Fixed with_quarters(Fixed t) {
  if (t.bits <= 0) return {0, 2};
  if (t.bits < 2) return {t.v << (2 - t.bits), 2};
  return t;
}

// The quadrant and the position of a fraction of a turn t < 1.
QuarterTurn quarter_turn_general(Fixed t);
[[gnu::always_inline]] inline QuarterTurn quarter_turn(Fixed t) {
  if (t.bits >= 2 && t.bits <= reduce_detail::kDoubleBits) {
    // The common case: r has at most 54 bits, so 1 - r is exact and r never lies far below 1.
    const int w = t.bits - 2;
    const uint64_t one = uint64_t{1} << w, r = t.v & (one - 1);
    const auto quadrant = static_cast<unsigned>(t.v >> w) & 3;
    return {quadrant, {quadrant & 1 ? one - r : r, w}};
  }
  return quarter_turn_general(t);
}

// COS's turn from the fraction t of a / (2 pi): a quarter turn past it.
QuarterTurn cosine_turn_general(Fixed fraction);
[[gnu::always_inline]] inline QuarterTurn cosine_turn(Fixed t) {
  if (t.bits >= 2 && t.bits <= 55) {
    // The common case: t + 1/4 has at most 56 bits, so the sum is exact, and t is never far
    // below 1/4 (or it is 0, whose sum is 1/4 itself).
    const uint64_t one = uint64_t{1} << t.bits;
    uint64_t sum = t.v + (one >> 2);
    if (sum >= one) sum -= one;
    return quarter_turn({sum, t.bits});
  }
  return cosine_turn_general(t);
}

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
[[gnu::always_inline]] inline Single quarter_of_single(const Fixed& r) {
  using reduce_detail::bit_length;
  if (r.v == 0) return {};
  const int len = bit_length(r.v);
  uint32_t m;
  if (len >= 25) {
    m = static_cast<uint32_t>(r.v >> (len - 24)) + (static_cast<uint32_t>(r.v >> (len - 25)) & 1);
  } else {
    m = static_cast<uint32_t>(r.v) << (24 - len);
  }
  int e = 128 + len - r.bits - 2;
  if (m >> 24) {
    m >>= 1;
    ++e;
  }
  return make_single(false, static_cast<unsigned>(e), m);
}
Double quarter_of_double(const Fixed& r);

}  // namespace tarvic::math_detail
