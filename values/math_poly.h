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
// on 64-bit words: the polynomial steps of the double functions run one after another. The
// steps work on a double taken apart (`Parts`), so that a chain of them packs and unpacks once.
namespace fast_double {

// A double taken apart: m is 0 for zero, else the 56-bit mantissa with its leading 1 (bit 55)
// and e the stored exponent 1..255.
struct Parts {
  uint64_t m = 0;
  int e = 0;
  bool negative = false;
};

constexpr Parts parts_of(Double d) {
  if (is_zero(d)) return {};
  return {mantissa(d), static_cast<int>(exponent(d)), is_negative(d)};
}
// A zero comes back with all bytes 0, as arithmetic makes it.
constexpr Double double_of(Parts p) {
  return p.m == 0 ? Double{} : make_double(p.negative, static_cast<unsigned>(p.e), p.m);
}

// The first failure of a chain stays (both can fail only with Overflow).
inline void note(NumStatus& status, NumStatus s) {
  if (status == NumStatus::Ok) status = s;
}

// m (top bit 63) * 2^(e - 192) rounded to 56 bits, nearest, ties to even; `sticky` says that
// nonzero bits lie below m. As in the double arithmetic, an exponent at 0 or below before the
// rounding is zero, above 255 after it an overflow (the largest magnitude).
inline Parts round(bool negative, uint64_t m, int e, bool sticky, NumStatus& status) {
  if (e <= 0) return {};
  uint64_t top = m >> 8;
  const uint64_t rest = m & 0xFF;
  if (rest > 0x80 || (rest == 0x80 && (sticky || (top & 1)))) {
    if (++top >> 56) {
      top >>= 1;
      ++e;
    }
  }
  if (e > 255) {
    note(status, NumStatus::Overflow);
    return {(uint64_t{1} << 56) - 1, 255, negative};
  }
  return {top, e, negative};
}

inline Parts mul(Parts a, Parts b, NumStatus& status) {
  if (a.m == 0 || b.m == 0) return {};
  const unsigned __int128 p = static_cast<unsigned __int128>(a.m) * b.m;
  const auto hi = static_cast<uint64_t>(p >> 64), lo = static_cast<uint64_t>(p);
  // 111 or 112 bits: the top 64 to the left, what lies below them as sticky.
  const int lz = __builtin_clzll(hi);  // 16 or 17 (hi is never 0)
  const uint64_t m = hi << lz | lo >> (64 - lz);
  const bool sticky = (lo << lz) != 0;
  return round(a.negative != b.negative, m, a.e + b.e - 128 + 16 - lz, sticky, status);
}

inline Parts add(Parts a, Parts b, NumStatus& status) {
  if (b.m == 0) return a;
  if (a.m == 0) return b;
  if (a.e < b.e) {
    const Parts t = a;
    a = b;
    b = t;
  }
  const int shift = a.e - b.e;
  if (shift >= 57) return a;
  // Seven spare bits below the mantissas: an alignment of up to 7 places is exact, and past
  // that a difference loses at most one leading place, so the rounding bit stays exact.
  const uint64_t ma = a.m << 7, mb_full = b.m << 7;
  const uint64_t mb = mb_full >> shift;
  const bool sticky = shift > 7 && (mb_full & ((uint64_t{1} << shift) - 1)) != 0;
  bool negative = a.negative;
  uint64_t m;
  if (negative == b.negative) {
    m = ma + mb;
  } else if (ma > mb) {
    m = ma - mb - (sticky ? 1 : 0);  // the bits below make the difference one unit less
  } else if (ma == mb) {
    return {};
  } else {
    m = mb - ma;  // only at shift 0, where nothing was shifted out
    negative = !negative;
  }
  const int lz = __builtin_clzll(m);  // m is never 0: a difference that small has no sticky bits
  return round(negative, m << lz, a.e + 1 - lz, sticky, status);
}

inline DoubleResult mul(Double a, Double b) {
  NumStatus status = NumStatus::Ok;
  const Double r = double_of(mul(parts_of(a), parts_of(b), status));
  return {r, status};
}

inline DoubleResult add(Double a, Double b) {
  if (is_zero(b)) return {a};  // as it stands, even a zero with stray bits
  NumStatus status = NumStatus::Ok;
  const Double r = double_of(add(parts_of(a), parts_of(b), status));
  return {r, status};
}

// A table of doubles taken apart once, for the chains below.
template <std::size_t N>
constexpr std::array<Parts, N> parts_table(const std::array<Double, N>& table) {
  std::array<Parts, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = parts_of(table[i]);
  return out;
}

// Horner's rule (below) on parts: the same steps, their first failure the chain's status.
template <std::size_t N>
inline Parts horner(const std::array<Parts, N>& table, Parts x, NumStatus& status) {
  Parts acc = table[0];
  for (std::size_t i = 1; i < N; ++i) acc = add(mul(acc, x, status), table[i], status);
  return acc;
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
