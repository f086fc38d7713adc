// Single precision arithmetic: + - * / with round to nearest, ties to even, on the exact result.
//
// Results are those of exact arithmetic rounded once to 24 bits, with these rules of the format:
// - an exact result below 2^-128 (exponent under 1 before rounding) is zero, all bytes 0;
// - a rounded result above the largest single overflows: the largest magnitude with the
//   result's sign and NumStatus::Overflow;
// - in + and -, operands whose exponents are 25 or more apart give the larger one unchanged;
// - a zero divisor gives the largest magnitude with the dividend's sign (positive for 0 / 0)
//   and NumStatus::DivisionByZero.
//
// The exact result is formed in a 64-bit word (a sum of two aligned 24-bit mantissas, a 48-bit
// product, a 32-bit-extended quotient with its remainder) and then rounded once. The routines
// are inline: the evaluator and the math functions' polynomial steps run one per operation.
#pragma once
#include <bit>
#include <cstdint>
#include <utility>

#include "values/number.h"

namespace tarvic {

// -x; a zero stays as it is.
constexpr Single single_negate(Single x) {
  return is_zero(x) ? x : Single{x.bits ^ 0x800000u};
}
constexpr Single single_abs(Single x) {
  return Single{x.bits & ~0x800000u};
}

namespace single_detail {

// Largest exponent difference at which the smaller operand still takes part in + and -.
inline constexpr unsigned kAlignLimit = 25;

// Rounds m * 2^(e - 192) (m != 0) to a single; `sticky` says that nonzero bits lie below m.
inline SingleResult round_single(bool negative, uint64_t m, int e, bool sticky) {
  const int lz = std::countl_zero(m);
  m <<= lz;
  e -= lz;
  if (e <= 0) return {};
  uint64_t top = m >> 40;
  const uint64_t rest = m & ((1ull << 40) - 1);
  constexpr uint64_t kHalf = 1ull << 39;
  if (rest > kHalf || (rest == kHalf && (sticky || (top & 1)))) {
    if (++top >> 24) {
      top >>= 1;
      ++e;
    }
  }
  if (e > 255) return {single_largest(negative), NumStatus::Overflow};
  return {make_single(negative, static_cast<unsigned>(e), static_cast<uint32_t>(top))};
}

}  // namespace single_detail

inline SingleResult single_add(Single a, Single b) {
  if (is_zero(b)) return {a};
  if (is_zero(a)) return {b};
  if (exponent(a) < exponent(b)) std::swap(a, b);
  const unsigned shift = exponent(a) - exponent(b);
  if (shift >= single_detail::kAlignLimit) return {a};
  // 39 spare bits below the mantissas keep the aligned sum exact, with room for a carry.
  const uint64_t ma = uint64_t{mantissa(a)} << 39;
  const uint64_t mb = (uint64_t{mantissa(b)} << 39) >> shift;
  bool negative = is_negative(a);
  uint64_t m;
  if (negative == is_negative(b)) {
    m = ma + mb;
  } else if (ma >= mb) {
    m = ma - mb;
    if (m == 0) return {};
  } else {
    m = mb - ma;
    negative = !negative;
  }
  return single_detail::round_single(negative, m, static_cast<int>(exponent(a)) + 1, false);
}

inline SingleResult single_sub(Single a, Single b) {
  return single_add(a, single_negate(b));
}

inline SingleResult single_mul(Single a, Single b) {
  if (is_zero(a) || is_zero(b)) return {};
  const uint64_t m = uint64_t{mantissa(a)} * mantissa(b);
  const int e = static_cast<int>(exponent(a) + exponent(b)) - 112;
  return single_detail::round_single(is_negative(a) != is_negative(b), m, e, false);
}

inline SingleResult single_div(Single a, Single b) {
  if (is_zero(b)) return {single_largest(is_negative(a)), NumStatus::DivisionByZero};
  if (is_zero(a)) return {};
  const uint64_t num = uint64_t{mantissa(a)} << 32;
  const uint64_t q = num / mantissa(b);
  const bool sticky = num % mantissa(b) != 0;
  const int e = static_cast<int>(exponent(a)) - static_cast<int>(exponent(b)) + 160;
  return single_detail::round_single(is_negative(a) != is_negative(b), q, e, sticky);
}

// -1, 0 or +1 in the sense of a - b. Zeros are equal whatever their other bytes.
inline int single_compare(Single a, Single b) {
  // Exponent and mantissa read together order magnitudes; the sign then orders the keys.
  auto key = [](Single x) -> int64_t {
    if (is_zero(x)) return 0;
    const int64_t magnitude = x.bits & ~0x800000u;
    return is_negative(x) ? -magnitude : magnitude;
  };
  const int64_t ka = key(a), kb = key(b);
  return (ka > kb) - (ka < kb);
}

}  // namespace tarvic
