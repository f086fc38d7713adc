// Double precision + - * /. The exact result is formed in a 128-bit word (aligned sums keep 64
// spare bits, products are 112 bits, quotients carry a remainder) and rounded once.
#include "values/arith_double.h"

#include <bit>
#include <utility>

namespace tarvic {
namespace {

using u128 = unsigned __int128;

constexpr unsigned kAlignLimit = 57;

int countl_zero128(u128 m) {
  const auto hi = static_cast<uint64_t>(m >> 64);
  return hi ? std::countl_zero(hi) : 64 + std::countl_zero(static_cast<uint64_t>(m));
}

// Rounds m * 2^(e - 256) (m != 0) to a double; `sticky` says that nonzero bits lie below m.
DoubleResult round_double(bool negative, u128 m, int e, bool sticky) {
  const int lz = countl_zero128(m);
  m <<= lz;
  e -= lz;
  if (e <= 0) return {};
  uint64_t top = static_cast<uint64_t>(m >> 72);
  const u128 rest = m & ((u128{1} << 72) - 1);
  constexpr u128 kHalf = u128{1} << 71;
  if (rest > kHalf || (rest == kHalf && (sticky || (top & 1)))) {
    if (++top >> 56) {
      top >>= 1;
      ++e;
    }
  }
  if (e > 255) return {double_largest(negative), NumStatus::Overflow};
  return {make_double(negative, static_cast<unsigned>(e), top)};
}

// (hi:lo) / d with hi < d: quotient and remainder of a 128-by-64 division.
inline uint64_t divide_128_by_64(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& rem) {
#if defined(__x86_64__)
  uint64_t q;
  __asm__("divq %4" : "=a"(q), "=d"(rem) : "a"(lo), "d"(hi), "rm"(d) : "cc");
  return q;
#else
  const u128 n = (u128{hi} << 64) | lo;
  rem = static_cast<uint64_t>(n % d);
  return static_cast<uint64_t>(n / d);
#endif
}

}  // namespace

DoubleResult double_add(Double a, Double b) {
  if (is_zero(b)) return {a};
  if (is_zero(a)) return {b};
  if (exponent(a) < exponent(b)) std::swap(a, b);
  const unsigned shift = exponent(a) - exponent(b);
  if (shift >= kAlignLimit) return {a};
  const u128 ma = u128{mantissa(a)} << 64;
  const u128 mb = (u128{mantissa(b)} << 64) >> shift;
  bool negative = is_negative(a);
  u128 m;
  if (negative == is_negative(b)) {
    m = ma + mb;
  } else if (ma >= mb) {
    m = ma - mb;
    if (m == 0) return {};
  } else {
    m = mb - ma;
    negative = !negative;
  }
  return round_double(negative, m, static_cast<int>(exponent(a)) + 8, false);
}

DoubleResult double_sub(Double a, Double b) {
  return double_add(a, double_negate(b));
}

DoubleResult double_mul(Double a, Double b) {
  if (is_zero(a) || is_zero(b)) return {};
  const u128 m = u128{mantissa(a)} * mantissa(b);
  const int e = static_cast<int>(exponent(a) + exponent(b)) - 112;
  return round_double(is_negative(a) != is_negative(b), m, e, false);
}

DoubleResult double_div(Double a, Double b) {
  if (is_zero(b)) return {double_largest(is_negative(a)), NumStatus::DivisionByZero};
  if (is_zero(a)) return {};
  // mantissa(a) * 2^62 / mantissa(b) has 62 or 63 bits: two more than needed, plus remainder.
  const uint64_t ma = mantissa(a);
  uint64_t rem;
  const uint64_t q = divide_128_by_64(ma >> 2, ma << 62, mantissa(b), rem);
  const int e = static_cast<int>(exponent(a)) - static_cast<int>(exponent(b)) + 194;
  return round_double(is_negative(a) != is_negative(b), q, e, rem != 0);
}

int double_compare(Double a, Double b) {
  // By sign first (zero between the two), then by exponent and mantissa read together.
  auto sign = [](Double x) { return is_zero(x) ? 0 : is_negative(x) ? -1 : 1; };
  const int sa = sign(a), sb = sign(b);
  if (sa != sb) return sa < sb ? -1 : 1;
  const uint64_t ma = a.bits & ~(1ull << 55), mb = b.bits & ~(1ull << 55);
  if (sa == 0 || ma == mb) return 0;
  return (ma > mb) == (sa > 0) ? 1 : -1;
}

}  // namespace tarvic
