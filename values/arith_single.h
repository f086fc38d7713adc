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
// taken only where the two must agree: both operands have such exponents, and the result is a
// normal binary32 whose exponent maps back into 4..255 (no underflow, no overflow, no exact
// zero); for + and -, a result whose mantissa is all ones goes to the integer code as well (see
// single_add). Everything else falls to the integer code, kept out of line so that the host path,
// about twenty instructions, is inlined into its callers. The build keeps the compiler from
// fusing a multiplication into an addition (-ffp-contract=off), which would round once instead
// of twice. bench/single_differential checks the host path against the integer code.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "values/number.h"

// The host path is forced inline into the evaluator where the build optimizes fully; an
// unoptimized build cannot inline it through a function pointer (the math functions' tables)
// and would refuse to compile.
#ifdef NDEBUG
#define TARVIC_SINGLE_HOST_PATH [[gnu::always_inline]] inline
#else
#define TARVIC_SINGLE_HOST_PATH inline
#endif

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

// Our exponent less 2 is the binary32 exponent; the sign moves from bit 23 to bit 31. Both
// moves touch only the top nine bits (exponent and sign), so each is one addition of a value
// looked up by those nine bits.
inline constexpr uint32_t kLowestHostExponent = 3;

// to_host(x) = x + kToHost[x >> 23]. An exponent under 3 (zero included) has no binary32 of
// the same value: it becomes an infinity or a NaN, whose every sum, difference, product and
// quotient is an infinity, a NaN or a zero, which from_host refuses; so the operands need no
// test of their own.
inline constexpr auto kToHost = [] {
  std::array<uint32_t, 512> t{};
  for (uint32_t i = 0; i < 512; ++i) {
    const uint32_t e = i >> 1, sign = i & 1, here = i << 23;
    const uint32_t host = sign << 31 | (e >= kLowestHostExponent ? (e - 2) << 23 : 0x7F800000u);
    t[i] = host - here;
  }
  return t;
}();

// from_host(u) = u + kFromHost[u >> 23], where the binary32 is a normal number whose exponent
// maps into our range. The lowest normal exponent is refused as well: the host may have reached
// it by rounding a subnormal result on fewer bits, where the integer code rounds on 24. A
// refused number maps to its bare mantissa, whose exponent byte is 0: no result has that.
inline constexpr auto kFromHost = [] {
  std::array<uint32_t, 512> t{};
  for (uint32_t i = 0; i < 512; ++i) {
    const uint32_t sign = i >> 8, e = i & 0xFF, here = i << 23;
    t[i] = e >= 2 && e <= 253 ? ((e + 2) << 24 | sign << 23) - here : 0u - here;
  }
  return t;
}();

inline float to_host(Single x) {
  return std::bit_cast<float>(x.bits + kToHost[x.bits >> 23]);
}
// The host result back in our format; false where it is refused.
inline bool from_host(float f, Single& out) {
  const uint32_t u = std::bit_cast<uint32_t>(f);
  out = Single{u + kFromHost[u >> 23]};
  return out.bits >= 1u << 24;
}

// A host result from_host takes, tested on the host's own bits: an exponent that maps into our
// range and, after + and -, not a mantissa of all ones (see host_add). A chain of operations
// keeps its intermediate results on the host this way, each one tested as from_host would.
inline bool host_result_kept(float f, bool additive) {
  const uint32_t u = std::bit_cast<uint32_t>(f);
  return ((u >> 23) & 0xFFu) - 2u <= 251u && (!additive || ((u + 1) & 0x7FFFFFu) != 0);
}

// The integer code: exact for every operand.
[[gnu::cold, gnu::noinline]] inline SingleResult exact_add(Single a, Single b) {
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

[[gnu::cold, gnu::noinline]] inline SingleResult exact_mul(Single a, Single b) {
  if (is_zero(a) || is_zero(b)) return {};
  const uint64_t m = uint64_t{mantissa(a)} * mantissa(b);
  const int e = static_cast<int>(exponent(a) + exponent(b)) - 112;
  return round_single(is_negative(a) != is_negative(b), m, e, false);
}

[[gnu::cold, gnu::noinline]] inline SingleResult exact_div(Single a, Single b) {
  if (is_zero(b)) return {single_largest(is_negative(a)), NumStatus::DivisionByZero};
  if (is_zero(a)) return {};
  const uint64_t num = uint64_t{mantissa(a)} << 32;
  const uint64_t q = num / mantissa(b);
  const bool sticky = num % mantissa(b) != 0;
  const int e = static_cast<int>(exponent(a)) - static_cast<int>(exponent(b)) + 160;
  return round_single(is_negative(a) != is_negative(b), q, e, sticky);
}

}  // namespace single_detail

// The host's result where it is the format's (true), else false and the integer code decides:
// the host path of each operation alone, for callers that take the other path elsewhere.
TARVIC_SINGLE_HOST_PATH bool host_add(Single a, Single b, Single& r) {
  using namespace single_detail;
  // Operands 25 or more apart keep the larger one; the host rounds the same but in one case: 26
  // and more apart it keeps it too, 25 apart it goes one below a power of two when the smaller
  // one is taken from it, to a mantissa of all ones. Such results go to the integer code.
  return from_host(to_host(a) + to_host(b), r) && ((r.bits + 1) & 0x7FFFFFu) != 0;
}
TARVIC_SINGLE_HOST_PATH bool host_sub(Single a, Single b, Single& r) {
  using namespace single_detail;
  return from_host(to_host(a) - to_host(b), r) && ((r.bits + 1) & 0x7FFFFFu) != 0;  // as +
}
TARVIC_SINGLE_HOST_PATH bool host_mul(Single a, Single b, Single& r) {
  using namespace single_detail;
  return from_host(to_host(a) * to_host(b), r);
}
TARVIC_SINGLE_HOST_PATH bool host_div(Single a, Single b, Single& r) {
  using namespace single_detail;
  return from_host(to_host(a) / to_host(b), r);
}

TARVIC_SINGLE_HOST_PATH SingleResult single_add(Single a, Single b) {
  Single r;
  if (host_add(a, b, r)) return {r};
  return single_detail::exact_add(a, b);
}

TARVIC_SINGLE_HOST_PATH SingleResult single_sub(Single a, Single b) {
  Single r;
  if (host_sub(a, b, r)) return {r};
  return single_detail::exact_add(a, single_negate(b));
}

TARVIC_SINGLE_HOST_PATH SingleResult single_mul(Single a, Single b) {
  Single r;
  if (host_mul(a, b, r)) return {r};
  return single_detail::exact_mul(a, b);
}

TARVIC_SINGLE_HOST_PATH SingleResult single_div(Single a, Single b) {
  Single r;
  if (host_div(a, b, r)) return {r};
  return single_detail::exact_div(a, b);
}

namespace single_detail {

// Exponent and mantissa read together order magnitudes; the sign then orders the keys.
[[gnu::cold, gnu::noinline]] inline int compare_keys(Single a, Single b) {
  auto key = [](Single v) -> int64_t {
    if (is_zero(v)) return 0;
    const int64_t magnitude = v.bits & ~0x800000u;
    return is_negative(v) ? -magnitude : magnitude;
  };
  const int64_t ka = key(a), kb = key(b);
  return (ka > kb) - (ka < kb);
}

}  // namespace single_detail

// -1, 0 or +1 in the sense of a - b. Zeros are equal whatever their other bytes.
inline int single_compare(Single a, Single b) {
  const uint32_t x = a.bits, y = b.bits;
  // Nonzero with the same sign, the common case: the words order the magnitudes. Negative, the
  // larger word is the smaller number: the complements turn the order round.
  if (((x ^ y) & 0x800000u) == 0 && std::min(x, y) >= 1u << 24) {
    const uint32_t flip = static_cast<uint32_t>(static_cast<int32_t>(x << 8) >> 31);
    const uint32_t p = x ^ flip, q = y ^ flip;
    return (p > q) - (p < q);
  }
  return single_detail::compare_keys(a, b);
}

}  // namespace tarvic
