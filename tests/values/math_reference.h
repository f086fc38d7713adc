// The math functions as they stood before their integer kernels (math_reference.cpp): the
// reference that the kernels of values/math_*.cpp must match bit for bit, statuses included.
#pragma once
#include "values/math.h"
#include "values/number.h"

namespace tarvic::math_reference {

SingleResult math_sqr(Single x);
SingleResult math_sin(Single x);
SingleResult math_cos(Single x);
SingleResult math_tan(Single x);
SingleResult math_atn(Single x);
SingleResult math_log(Single x);
SingleResult math_exp(Single x);

DoubleResult math_sqr(Double x);
DoubleResult math_sin(Double x);
DoubleResult math_cos(Double x);
DoubleResult math_tan(Double x);
DoubleResult math_atn(Double x);
DoubleResult math_log(Double x);
DoubleResult math_exp(Double x);

// The single functions' polynomial steps on their own (see values/math_poly.h).
Single sine_polynomial(Single s);
Single log_ratio(Single m);
Single exp2_polynomial(Single f);

NumResult math_function(MathFunction f, const Number& x, bool double_precision_math);
NumResult num_power(const Number& base, const Number& exponent, bool double_precision_math);

}  // namespace tarvic::math_reference
