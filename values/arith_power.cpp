// The ^ operator on integral exponents: binary exponentiation, low bit of |y| first.
#include "values/arith_power.h"

#include "values/arith_double.h"
#include "values/arith_single.h"
#include "values/math_poly.h"

namespace tarvic {
namespace {

// How an exponent stands: integral or not, and |y| when it is below 2^24.
struct ExponentShape {
  bool integral = false;
  bool below_2_24 = false;
  uint32_t magnitude = 0;
};

template <int kBits, class T>
ExponentShape shape_of(T y) {
  const unsigned e = exponent(y);
  const auto m = mantissa(y);
  if (e >= 128 + kBits) return {true, false, 0};
  if (e <= 128) return {false, e == 0, 0};  // zero, or a fraction below 1
  const unsigned shift = 128 + kBits - e;
  const bool integral = (m & ((decltype(m){1} << shift) - 1)) == 0;
  return {integral, e <= 152, e <= 152 ? static_cast<uint32_t>(m >> shift) : 0};
}

// The multiplications inline: the single ones (host binary32 where exact) and the double ones
// of the math functions' polynomial steps, both bit for bit those of the arithmetic.
struct SinglePowerOps {
  static SingleResult mul(Single a, Single b) { return single_mul(a, b); }
  static SingleResult div(Single a, Single b) { return single_div(a, b); }
};
struct DoublePowerOps {
  static DoubleResult mul(Double a, Double b) { return math_detail::fast_double::mul(a, b); }
  static DoubleResult div(Double a, Double b) { return double_div(a, b); }
};

template <int kBits, class Ops, class T>
Res<T> power(T x, T y, T one, T largest) {
  if (is_zero(y)) return {one};
  if (is_zero(x)) {
    if (is_negative(y)) return {largest, NumStatus::DivisionByZero};
    return {};
  }
  const ExponentShape s = shape_of<kBits>(y);
  if (is_negative(x) && !(s.integral && s.below_2_24)) {
    return {T{}, NumStatus::IllegalFunctionCall};
  }
  if (!s.integral || !s.below_2_24 || s.magnitude >= 32768) return {T{}, NumStatus::NeedsExpLog};
  // Every square formed is multiplied in later, so the first failure of any step is the
  // status of the whole; each step goes on with the value the failed one left. The first
  // factor taken in is 1 * base, which is base itself, exactly.
  NumStatus status = NumStatus::Ok;
  auto step = [&status](Res<T> r) {
    if (status == NumStatus::Ok) status = r.status;
    return r.value;
  };
  T result = one, base = x;
  bool first = true;
  for (uint32_t n = s.magnitude;;) {
    if (n & 1) {
      result = first ? base : step(Ops::mul(result, base));
      first = false;
    }
    n >>= 1;
    if (n == 0) break;
    base = step(Ops::mul(base, base));
  }
  if (is_negative(y)) result = step(Ops::div(one, result));
  return {result, status};
}

template <int kBits, class T>
bool negative_power(T x, T y) {
  if (!is_negative(x)) return false;
  const ExponentShape s = shape_of<kBits>(y);
  return s.integral && s.below_2_24 && (s.magnitude & 1);
}

// x^n for n >= 1 with the steps and the order of power's loop: the squares below n's lowest
// set bit, that square taken as it is, then a square and a product for each higher bit.
[[gnu::noinline]] SingleResult whole_power(Single x, uint32_t n) {
  NumStatus status = NumStatus::Ok;
  auto step = [&status](SingleResult r) {
    if (status == NumStatus::Ok) status = r.status;
    return r.value;
  };
  Single base = x;
  for (; (n & 1) == 0; n >>= 1) base = step(single_mul(base, base));
  Single result = base;
  while ((n >>= 1) != 0) {
    base = step(single_mul(base, base));
    if (n & 1) result = step(single_mul(result, base));
  }
  return {result, status};
}

[[gnu::noinline]] SingleResult general_single_power(Single x, Single y) {
  return power<24, SinglePowerOps>(x, y, kSingleOne, single_largest(false));
}

}  // namespace

constexpr Single kSingleTwo{0x82000000u};

// A whole exponent of 1 .. 32767 (exponent byte 129 .. 143, no fraction bits) on a base other
// than 0 goes straight to the squaring; everything else takes the general path.
SingleResult single_power(Single x, Single y) {
  // x^2, the most common power by far, is the one square of the loop (0^2 too is 0 * 0).
  if (y == kSingleTwo) return single_mul(x, x);
  const unsigned e = exponent(y);
  if (e - 129 < 15 && !is_negative(y) && !is_zero(x)) {
    const unsigned shift = 152 - e;
    const uint32_t m = mantissa(y);
    if ((m & ((1u << shift) - 1)) == 0) return whole_power(x, m >> shift);
  }
  return general_single_power(x, y);
}

DoubleResult double_power(Double x, Double y) {
  return power<56, DoublePowerOps>(x, y, kDoubleOne, double_largest(false));
}

bool power_is_negative(Single x, Single y) {
  return negative_power<24>(x, y);
}
bool power_is_negative(Double x, Double y) {
  return negative_power<56>(x, y);
}

}  // namespace tarvic
