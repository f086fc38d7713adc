// The math functions and ^ on Numbers: the choice between the single and the double set.
#include "values/arith_double.h"
#include "values/arith_power.h"
#include "values/arith_single.h"
#include "values/math.h"
#include "values/math_poly.h"
#include "values/number_convert.h"

namespace tarvic {
namespace {

using math_detail::Tracker;

// The type of x selects the overloads, so one switch serves both precisions. A value of f that
// matches no case gives x back.
template <class T>
Res<T> apply(MathFunction f, T x) {
  switch (f) {
    case MathFunction::Sqr:
      return math_sqr(x);
    case MathFunction::Sin:
      return math_sin(x);
    case MathFunction::Cos:
      return math_cos(x);
    case MathFunction::Tan:
      return math_tan(x);
    case MathFunction::Atn:
      return math_atn(x);
    case MathFunction::Log:
      return math_log(x);
    case MathFunction::Exp:
      return math_exp(x);
  }
  return {x};
}

// x ^ y for exponents that repeated squaring does not take: EXP(y * LOG(|x|)). A product too
// large stands as the largest value, which EXP turns into an overflow or into 0.
SingleResult power_by_logarithm(Single x, Single y) {
  // LOG takes the magnitude; the sign is put back at the end, when power_is_negative asks for it.
  const SingleResult l = math_log(single_abs(x));
  const SingleResult r = math_exp(single_mul(y, l.value).value);
  if (!power_is_negative(x, y)) return r;
  return {single_negate(r.value), r.status};
}

DoubleResult power_by_logarithm(Double x, Double y) {
  const DoubleResult l = math_log(double_abs(x));
  const DoubleResult r = math_exp(double_mul(y, l.value).value);
  if (!power_is_negative(x, y)) return r;
  // The status goes along unchanged, so an overflow keeps its report and only the value's sign
  // flips.
  return {double_negate(r.value), r.status};
}

template <class T>
Res<T> power_of(T x, T y) {
  Res<T> r;
  if constexpr (sizeof(T) == sizeof(Single)) {
    r = single_power(x, y);
  } else {
    r = double_power(x, y);
  }
  // NeedsExpLog is a request for the other method, not a failure, so it is replaced here by that
  // method's result.
  if (r.status != NumStatus::NeedsExpLog) return r;
  return power_by_logarithm(x, y);
}

// One Double operand is enough when the option is on: Integer ^ Double runs in double, Integer ^
// Single in single. The default for b lets a one-argument call depend on a alone.
bool use_double(bool double_precision_math, ValueType a, ValueType b = ValueType::Integer) {
  return double_precision_math && (a == ValueType::Double || b == ValueType::Double);
}

}  // namespace

NumResult math_function(MathFunction f, const Number& x, bool double_precision_math) {
  if (x.type == ValueType::String) return {x, NumStatus::TypeMismatch};
  if (use_double(double_precision_math, x.type)) {
    // x.d can be read without conversion because use_double has just established that x is a
    // Double.
    const DoubleResult r = apply(f, x.d);
    return {Number::dbl(r.value), r.status};
  }
  Tracker tr;
  // The conversion is tracked before the function, so a Double too large for a single still
  // reports its overflow when the function itself succeeds.
  const Single r = tr(apply(f, tr(to_single(x))));
  return {Number::single(r), tr.status};
}

NumResult num_power(const Number& base, const Number& exponent, bool double_precision_math) {
  if (base.type == ValueType::String || exponent.type == ValueType::String) {
    return {base, NumStatus::TypeMismatch};
  }
  Tracker tr;
  if (use_double(double_precision_math, base.type, exponent.type)) {
    // The base is converted first, so of two equally ranked failures the base's is kept.
    const Double x = tr(to_double(base)), y = tr(to_double(exponent));
    // Braces evaluate left to right, so tr.status is read after the power has been tracked.
    return {Number::dbl(tr(power_of(x, y))), tr.status};
  }
  const Single x = tr(to_single(base)), y = tr(to_single(exponent));
  return {Number::single(tr(power_of(x, y))), tr.status};
}

}  // namespace tarvic
