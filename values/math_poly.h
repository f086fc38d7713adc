// Inside the math functions: status tracking and Horner evaluation of the stored tables.
#pragma once
#include <span>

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
struct DoubleOps {
  using T = Double;
  static DoubleResult add(T a, T b) { return double_add(a, b); }
  static DoubleResult mul(T a, T b) { return double_mul(a, b); }
};

// Horner's rule on a table stored highest degree first: start with the first coefficient,
// then repeatedly multiply by x and add the next.
template <class Ops>
typename Ops::T horner(std::span<const typename Ops::T> table, typename Ops::T x, Tracker& t) {
  typename Ops::T acc = table[0];
  for (size_t i = 1; i < table.size(); ++i) acc = t(Ops::add(t(Ops::mul(acc, x)), table[i]));
  return acc;
}

// The odd evaluation: s * P(s^2).
template <class Ops>
typename Ops::T horner_odd(std::span<const typename Ops::T> table, typename Ops::T s, Tracker& t) {
  return t(Ops::mul(horner<Ops>(table, t(Ops::mul(s, s)), t), s));
}

// |v| < 2^-k for a stored value (zero included): its exponent byte is at most 128 - k.
template <class T>
constexpr bool below_power_of_two(T v, int k) {
  return static_cast<int>(exponent(v)) <= 128 - k;
}

}  // namespace tarvic::math_detail
