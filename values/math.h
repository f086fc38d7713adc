// The transcendental functions SQR SIN COS TAN ATN LOG EXP and the ^ operator's EXP/LOG path.
//
// Every result is that of the stored polynomial tables and reductions evaluated in the
// interpreter's own single and double arithmetic (arith_single.h, arith_double.h), never the
// host's libm: the host's binary32 and integer words run steps only where they were proven to
// give those bits (math_poly.h, math_reduce.h). Nothing here raises; failures come back as a
// NumStatus for the evaluator to report:
//   IllegalFunctionCall  SQR of a negative number, LOG of zero or a negative number (error 5);
//   Overflow             EXP too large (largest positive single/double);
//   DivisionByZero       TAN at a zero cosine (largest magnitude with the sine's sign);
//   TypeMismatch         a String argument (error 13).
// Each call reports at most one status (the first), as one message per function call is shown.
#pragma once
#include "values/number.h"

namespace tarvic {

// Single precision: the set every argument goes through unless the double-precision option is
// on and the argument is a double.
SingleResult math_sqr(Single x);
SingleResult math_sin(Single x);
SingleResult math_cos(Single x);
SingleResult math_tan(Single x);
SingleResult math_atn(Single x);
SingleResult math_log(Single x);
SingleResult math_exp(Single x);

// Double precision: present only with the double-precision option; same reductions, tables of
// doubles.
DoubleResult math_sqr(Double x);
DoubleResult math_sin(Double x);
DoubleResult math_cos(Double x);
DoubleResult math_tan(Double x);
DoubleResult math_atn(Double x);
DoubleResult math_log(Double x);
DoubleResult math_exp(Double x);

enum class MathFunction : uint8_t { Sqr, Sin, Cos, Tan, Atn, Log, Exp };

// The BASIC function on any numeric argument. With `double_precision_math` (the /D option) a
// Double argument is computed in double precision and gives a Double; every other argument is
// converted to single first (a double too large for a single gives Overflow and goes on with
// the largest single) and gives a Single.
NumResult math_function(MathFunction f, const Number& x, bool double_precision_math);

// x ^ y. Without `double_precision_math`, or when neither operand is a Double, both are
// converted to single and the result is a Single; otherwise both become doubles and the
// result is a Double. Integral exponents below 32768 go by repeated squaring (arith_power.h);
// other exponents by EXP(y * LOG(|x|)), negated for a negative base with an odd exponent.
// Statuses: DivisionByZero for 0 ^ negative, IllegalFunctionCall for a negative base with a
// fractional exponent, Overflow, TypeMismatch for a String operand.
NumResult num_power(const Number& base, const Number& exponent, bool double_precision_math);

}  // namespace tarvic
