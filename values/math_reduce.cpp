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

constexpr uint64_t kInverseTwoPi = 0x22F9836E4E4415ull | (1ull << 55);  // mantissa of 1 / (2 pi)
constexpr int kInverseTwoPiExponent = 0x7E;
constexpr int kAlignLimit = 57;  // the double addition's: a smaller operand further down is dropped
constexpr int kDoubleBits = 56;

int bit_length(u128 v) {
  const auto hi = static_cast<uint64_t>(v >> 64);
  return hi ? 128 - std::countl_zero(hi) : 64 - std::countl_zero(static_cast<uint64_t>(v));
}

// v (with `len` significant bits, len > 56) rounded to 56 significant bits, nearest, ties to
// even, kept at its scale.
u128 round_to_double(u128 v, int len) {
  const int drop = len - kDoubleBits;
  const u128 unit = u128{1} << drop, half = unit >> 1, rest = v & (unit - 1);
  v -= rest;
  if (rest > half || (rest == half && (v & unit))) v += unit;
  return v;
}
u128 round_to_double(u128 v) {
  const int len = bit_length(v);
  return len > kDoubleBits ? round_to_double(v, len) : v;
}

// The fraction of a * 1/(2 pi) (a >= 0); `bits` <= 0 where the product is an integer or an
// underflow (the fraction is then 0).
Fixed turns_of(Double a) {
  const u128 p = u128{mantissa(a)} * kInverseTwoPi;  // 111 or 112 bits
  const int len = bit_length(p);
  const int product_exponent = static_cast<int>(exponent(a)) + kInverseTwoPiExponent - 128 + len - 112;
  if (is_zero(a) || product_exponent <= 0) return {};
  // The rounded product is P * 2^(exponent - 184) with P of 56 bits; a carry out of the top
  // bit leaves the value (a power of two) and the scale as they are.
  const u128 rounded = round_to_double(p, len) >> (len - kDoubleBits);
  const int bits = 184 - product_exponent;
  if (bits <= 0) return {};
  if (bits >= kDoubleBits) return {rounded, bits};  // all of it lies below the point
  return {rounded & ((u128{1} << bits) - 1), bits};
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
  q.quadrant = static_cast<unsigned>(t.v >> w) & 3;
  u128 r = t.v & ((u128{1} << w) - 1);
  if (q.quadrant & 1) {
    const u128 one = u128{1} << w;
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

QuarterTurn sine_quarter_turn(Double a) {
  return quarter_turn(turns_of(a));
}

QuarterTurn cosine_quarter_turn(Double a) {
  const Fixed t = with_quarters(turns_of(a));
  // t + 0.25: a fraction whose exponent lies 57 or more below 0.25's leaves 0.25. t's stored
  // exponent is 128 + bit_length(v) - bits, 0.25's is 127.
  if (t.v == 0 || t.bits - bit_length(t.v) - 1 >= kAlignLimit) return quarter_turn({1, 2});
  const u128 one = u128{1} << t.bits;
  u128 sum = round_to_double(t.v + (one >> 2));
  if (sum >= one) sum -= one;
  return quarter_turn({sum, t.bits});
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
  const auto m = static_cast<uint64_t>(len > kDoubleBits ? r.v >> (len - kDoubleBits)
                                                         : r.v << (kDoubleBits - len));
  return make_double(false, static_cast<unsigned>(128 + len - r.bits - 2), m);
}

}  // namespace tarvic::math_detail
