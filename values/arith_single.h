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
//
// The common case runs on the host's IEEE binary32, which rounds the exact result the same way.
// The format differs from it only in the exponent's bias (ours is 2 above) and the sign's place,
// so a single with exponent 3 or more is a normal binary32 with the same value. The host path is
// taken only where the two must agree: both operands have such exponents, for + and - they lie
// under 25 apart (further apart, the larger operand is kept unrounded), and the result is a
// normal binary32 whose exponent maps back into 4..255 (no underflow, no overflow, no exact zero);
// everything else falls to the integer code. The build keeps the compiler from fusing a
// multiplication into an addition (-ffp-contract=off), which would round once instead of twice.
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

// Our exponent less 2 is the binary32 exponent; the sign moves from bit 23 to bit 31.
inline constexpr uint32_t kLowestHostExponent = 3;
inline constexpr uint32_t kHostBiasGap = 2u << 23;

inline bool host_fits(Single x) {
  return (x.bits >> 24) >= kLowestHostExponent;
}
inline float to_host(Single x) {
  const uint32_t sign = (x.bits & 0x800000u) << 8;
  const uint32_t rest = ((x.bits & 0xFF000000u) >> 1 | (x.bits & 0x7FFFFFu)) - kHostBiasGap;
  return std::bit_cast<float>(sign | rest);
}
// The host result back in our format; false where it is not a normal number in our range. The
// lowest normal exponent is refused as well: the host may have reached it by rounding a
// subnormal result on fewer bits, where the integer code rounds on 24.
inline bool from_host(float f, Single& out) {
  const uint32_t u = std::bit_cast<uint32_t>(f);
  const uint32_t e = (u >> 23) & 0xFFu;
  if (e < 2 || e > 253) return false;
  out = Single{(e + 2) << 24 | (u >> 8 & 0x800000u) | (u & 0x7FFFFFu)};
  return true;
}
inline bool host_pair(Single a, Single b) {
  return host_fits(a) && host_fits(b);
}
inline bool close_exponents(Single a, Single b) {
  const int gap = static_cast<int>(exponent(a)) - static_cast<int>(exponent(b));
  return gap < static_cast<int>(kAlignLimit) && gap > -static_cast<int>(kAlignLimit);
}

// The integer code: exact for every operand.
inline SingleResult exact_add(Single a, Single b) {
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
  return round_single(negative, m, static_cast<int>(exponent(a)) + 1, false);
}

inline SingleResult exact_mul(Single a, Single b) {
  if (is_zero(a) || is_zero(b)) return {};
  const uint64_t m = uint64_t{mantissa(a)} * mantissa(b);
  const int e = static_cast<int>(exponent(a) + exponent(b)) - 112;
  return round_single(is_negative(a) != is_negative(b), m, e, false);
}

inline SingleResult exact_div(Single a, Single b) {
  if (is_zero(b)) return {single_largest(is_negative(a)), NumStatus::DivisionByZero};
  if (is_zero(a)) return {};
  const uint64_t num = uint64_t{mantissa(a)} << 32;
  const uint64_t q = num / mantissa(b);
  const bool sticky = num % mantissa(b) != 0;
  const int e = static_cast<int>(exponent(a)) - static_cast<int>(exponent(b)) + 160;
  return round_single(is_negative(a) != is_negative(b), q, e, sticky);
}

}  // namespace single_detail

inline SingleResult single_add(Single a, Single b) {
  using namespace single_detail;
  Single r;
  if (host_pair(a, b) && close_exponents(a, b) && from_host(to_host(a) + to_host(b), r)) return {r};
  return exact_add(a, b);
}

inline SingleResult single_sub(Single a, Single b) {
  return single_add(a, single_negate(b));
}

inline SingleResult single_mul(Single a, Single b) {
  using namespace single_detail;
  Single r;
  if (host_pair(a, b) && from_host(to_host(a) * to_host(b), r)) return {r};
  return exact_mul(a, b);
}

inline SingleResult single_div(Single a, Single b) {
  using namespace single_detail;
  Single r;
  if (host_pair(a, b) && from_host(to_host(a) / to_host(b), r)) return {r};
  return exact_div(a, b);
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
