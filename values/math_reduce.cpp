// Angle reduction in fixed point. The double product |x| * 1/(2 pi) is one 64 x 64 -> 128-bit
// multiply of the mantissas, rounded to 56 bits as the double multiplication rounds (nearest,
// ties to even); the fraction, the quadrant and the position in it are bit fields of that word
// and exact, as the double subtractions of the integral part are. The quarter turn of COS and
// the mirror 1 - r are exact sums rounded to 56 bits, except where the double addition keeps the
// larger operand unchanged (exponents 57 or more apart).
#include "values/math_reduce.h"

#include <bit>

namespace tarvic::math_detail {
namespace {

using u128 = unsigned __int128;

constexpr uint64_t kInverseTwoPi = 0x22F9836E4E4415ull | (1ull << 55);  // mantissa of 1 / (2 pi)
constexpr int kInverseTwoPiExponent = 0x7E;
constexpr int kAlignLimit = 57;  // the double addition's: a smaller operand further down is dropped
constexpr int kDoubleBits = 56;

int bit_length(uint64_t v) {
  return 64 - std::countl_zero(v);
}

// v rounded to 56 significant bits, nearest, ties to even, kept at its scale.
uint64_t round_to_double(uint64_t v) {
  const int len = bit_length(v);
  if (len <= kDoubleBits) return v;
  const uint64_t unit = uint64_t{1} << (len - kDoubleBits), half = unit >> 1, rest = v & (unit - 1);
  v -= rest;
  if (rest > half || (rest == half && (v & unit))) v += unit;
  return v;
}

// The fraction of a * 1/(2 pi) (a >= 0); `bits` <= 0 where the product is an integer or an
// underflow (the fraction is then 0).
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
  uint64_t m = hi << (64 - drop) | lo >> drop;
  const uint64_t rest = lo & ((uint64_t{1} << drop) - 1), half = uint64_t{1} << (drop - 1);
  if (rest > half || (rest == half && (m & 1))) ++m;
  // m * 2^(e - 184): the fraction is its low 184 - e bits.
  const int bits = 184 - e;
  if (bits <= 0) return {};
  if (bits > kDoubleBits) return {m, bits};  // below 1: all of it
  return {m & ((uint64_t{1} << bits) - 1), bits};
}

// t with at least two bits below the point, so that quarter turns are whole units.
Fixed with_quarters(Fixed t) {
  if (t.bits <= 0) return {0, 2};
  if (t.bits < 2) return {t.v << (2 - t.bits), 2};
  return t;
}

// The quadrant and the position of a fraction of a turn t < 1.
QuarterTurn quarter_turn(Fixed t) {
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

}  // namespace

namespace {

// COS's turn from the fraction t of a / (2 pi): a quarter turn past it.
QuarterTurn cosine_turn(Fixed fraction) {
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

}  // namespace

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

Single quarter_of_single(const Fixed& r) {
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

Double quarter_of_double(const Fixed& r) {
  if (r.v == 0) return {};
  const int len = bit_length(r.v);
  const uint64_t m = len > kDoubleBits ? r.v >> (len - kDoubleBits) : r.v << (kDoubleBits - len);
  return make_double(false, static_cast<unsigned>(128 + len - r.bits - 2), m);
}

}  // namespace tarvic::math_detail
