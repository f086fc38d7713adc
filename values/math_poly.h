// Inside the math functions: status tracking and Horner evaluation of the stored tables.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#include "values/arith_double.h"
#include "values/arith_single.h"
#include "values/number.h"

namespace tarvic::math_detail {

// Keeps the first failure of a chain of operations and hands on each step's value (an
// overflowed step goes on with the largest magnitude, as the soft overflow does). A hard
// failure (an error raised at once) outranks an earlier soft one.
struct Tracker {
  NumStatus status = NumStatus::Ok;
  template <class T>
  T operator()(Res<T> r) {
    if (status == NumStatus::Ok || (is_soft(status) && !is_soft(r.status))) status = r.status;
    return r.value;
  }
};

// The arithmetic of one precision, so that each algorithm is written once for tables of
// either type where the steps agree.
struct SingleOps {
  using T = Single;
  static SingleResult add(T a, T b) { return single_add(a, b); }
  static SingleResult mul(T a, T b) { return single_mul(a, b); }
};

// Double + and * with the results of double_add and double_mul (arith_double.cpp), inline and
// on 64-bit words: the polynomial steps of the double functions run one after another.
namespace fast_double {

// m (top bit 63) * 2^(e - 192) rounded to 56 bits, nearest, ties to even; `sticky` says that
// nonzero bits lie below m. As in the double arithmetic, an exponent at 0 or below before the
// rounding is zero, above 255 after it an overflow.
inline DoubleResult round(bool negative, uint64_t m, int e, bool sticky) {
  if (e <= 0) return {};
  uint64_t top = m >> 8;
  const uint64_t rest = m & 0xFF;
  if (rest > 0x80 || (rest == 0x80 && (sticky || (top & 1)))) {
    if (++top >> 56) {
      top >>= 1;
      ++e;
    }
  }
  if (e > 255) return {double_largest(negative), NumStatus::Overflow};
  return {make_double(negative, static_cast<unsigned>(e), top)};
}

inline DoubleResult mul(Double a, Double b) {
  if (is_zero(a) || is_zero(b)) return {};
  const unsigned __int128 p = static_cast<unsigned __int128>(mantissa(a)) * mantissa(b);
  const auto hi = static_cast<uint64_t>(p >> 64), lo = static_cast<uint64_t>(p);
  // 111 or 112 bits: the top 64 to the left, what lies below them as sticky.
  const int lz = std::countl_zero(hi);  // 16 or 17
  const uint64_t m = hi << lz | lo >> (64 - lz);
  const bool sticky = (lo << lz) != 0;
  const int e = static_cast<int>(exponent(a) + exponent(b)) - 128 + 16 - lz;
  return round(is_negative(a) != is_negative(b), m, e, sticky);
}

inline DoubleResult add(Double a, Double b) {
  if (is_zero(b)) return {a};
  if (is_zero(a)) return {b};
  if (exponent(a) < exponent(b)) std::swap(a, b);
  const unsigned shift = exponent(a) - exponent(b);
  if (shift >= 57) return {a};
  // Seven spare bits below the mantissas: an alignment of up to 7 places is exact, and past
  // that a difference loses at most one leading place, so the rounding bit stays exact.
  const uint64_t ma = mantissa(a) << 7, mb_full = mantissa(b) << 7;
  const uint64_t mb = mb_full >> shift;
  const bool sticky = shift > 7 && (mb_full & ((uint64_t{1} << shift) - 1)) != 0;
  bool negative = is_negative(a);
  uint64_t m;
  if (negative == is_negative(b)) {
    m = ma + mb;
  } else if (ma > mb) {
    m = ma - mb - (sticky ? 1 : 0);  // the bits below make the difference one unit less
  } else if (ma == mb) {
    return {};
  } else {
    m = mb - ma;  // only at shift 0, where nothing was shifted out
    negative = !negative;
  }
  const int lz = std::countl_zero(m);
  return round(negative, m << lz, static_cast<int>(exponent(a)) + 1 - lz, sticky);
}

}  // namespace fast_double

struct DoubleOps {
  using T = Double;
  static DoubleResult add(T a, T b) { return fast_double::add(a, b); }
  static DoubleResult mul(T a, T b) { return fast_double::mul(a, b); }
};

// Horner's rule on a table stored highest degree first: start with the first coefficient,
// then repeatedly multiply by x and add the next. The tables' sizes are known, so the loops
// unroll into straight runs of the inline operations.
template <class Ops, std::size_t N>
inline typename Ops::T horner(const std::array<typename Ops::T, N>& table, typename Ops::T x,
                              Tracker& t) {
  typename Ops::T acc = table[0];
  for (std::size_t i = 1; i < N; ++i) acc = t(Ops::add(t(Ops::mul(acc, x)), table[i]));
  return acc;
}

// The odd evaluation: s * P(s^2).
template <class Ops, std::size_t N>
inline typename Ops::T horner_odd(const std::array<typename Ops::T, N>& table, typename Ops::T s,
                                  Tracker& t) {
  return t(Ops::mul(horner<Ops>(table, t(Ops::mul(s, s)), t), s));
}

// |v| < 2^-k for a stored value (zero included): its exponent byte is at most 128 - k.
template <class T>
constexpr bool below_power_of_two(T v, int k) {
  return static_cast<int>(exponent(v)) <= 128 - k;
}

// ---- Polynomials on the host's binary32 ----------------------------------------------------
//
// Where a polynomial's argument lies in a range in which every step of the single Horner
// evaluation is a normal binary32 operation (operands and results of exponent 3 or more, no sum
// of operands 25 or more binary places apart whose rounding differs), the host's binary32 gives
// the same bits with none of the per-step guards. Each such range is proven by comparing every
// single in it with the stored-format evaluation (bench/math_sweep.cpp, run by hand; sampled in
// tests/values/math_sweep_test.cpp); arguments outside it take the stored-format steps.

constexpr float host_of(Single x) {
  const uint32_t sign = (x.bits & 0x800000u) << 8;
  const uint32_t rest = ((x.bits & 0xFF000000u) >> 1 | (x.bits & 0x7FFFFFu)) - (2u << 23);
  return std::bit_cast<float>(sign | rest);
}

template <std::size_t N>
constexpr std::array<float, N> host_table(const std::array<Single, N>& table) {
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = host_of(table[i]);
  return out;
}

template <std::size_t N>
inline float host_horner(const std::array<float, N>& table, float x) {
  float acc = table[0];
  for (std::size_t i = 1; i < N; ++i) acc = acc * x + table[i];
  return acc;
}

// The polynomial steps of the single functions (math_single.cpp), exposed for the sweeps.
Single sine_polynomial(Single s);  // s * P(s^2) for SIN and COS, s in 2^-13 .. 0.25
Single log_ratio(Single m);        // P(m) / Q(m) for LOG, m in 0.5 .. 1
Single exp2_polynomial(Single f);  // 2^f for EXP, f in 0 .. 1

}  // namespace tarvic::math_detail
