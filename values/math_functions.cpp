/*
 * Runs the evaluator's numeric functions and RANDOMIZE. Each body from SQR to EXP hands its
 * argument to one shared template, which calls the single routine directly or goes through
 * math_function, and passes the outcome through checked() before wrapping it as a Value. The table
 * behind single_function gives out the same single routines by function code, with ABS, INT and
 * FIX added. RND and RANDOMIZE share the generator state in.Rnd, one drawing from it and the other
 * seeding it.
 */
#include "values/math_functions.h"

#include "console/console_output.h"
#include "console/line_input.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/math.h"
#include "values/number_convert.h"
#include "values/number_text.h"
#include "values/rnd.h"

namespace tarvic {

namespace {
// A single argument (the common case) goes straight to the single function, as math_function
// would send it.
template <SingleResult (*kSingle)(Single)>
Value math(Interp& in, MathFunction f, const FnArgs& a) {
  // in.DoublePrecisionMath can be left out here, since math_function takes the double set only for
  // a Double.
  if (a.value.type == ValueType::Single) {
    return number_value(Number::single(checked(in, kSingle(a.value.num.s))));
  }
  return number_value(
      checked(in, math_function(f, require_number(a.value), in.DoublePrecisionMath)));
}

// Asks until nothing follows the number at the start of the answer (an empty answer scans as
// 0). False when the read was cancelled: the statement then stops as the break key does.
bool prompt_for_seed(Interp& in, Number& seed) {
  for (;;) {
    console_write(in, kRandomizePrompt);
    console_write(in, "? ");
    auto line = read_console_line(in, ReadKind::Input);
    if (!line) {
      // seed stays unset on this path, so the caller must return without using it.
      request_stop(in, StopKind::Break);
      skip_statement(in);
      return false;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(line->data());
    size_t start = 0;
    while (start < line->size() && p[start] == ' ') ++start;
    ScanResult r = scan_number(p + start, line->size() - start);
    // The number must reach the end of the line: " 7" passes with start 1 and length 1, while
    // "12X" is asked for again.
    if (start + r.length == line->size() && !r.overflow) {
      // A value that to_int refuses is left to checked(); the prompt is not repeated for it.
      seed = Number::integer(checked(in, to_int(r.value)));  // taken as CINT does
      return true;
    }
  }
}
}  // namespace

Value fn_sqr(Interp& in, FnArgs& a) {
  return math<math_sqr>(in, MathFunction::Sqr, a);
}
Value fn_sin(Interp& in, FnArgs& a) {
  return math<math_sin>(in, MathFunction::Sin, a);
}
Value fn_cos(Interp& in, FnArgs& a) {
  return math<math_cos>(in, MathFunction::Cos, a);
}
Value fn_tan(Interp& in, FnArgs& a) {
  return math<math_tan>(in, MathFunction::Tan, a);
}
Value fn_atn(Interp& in, FnArgs& a) {
  return math<math_atn>(in, MathFunction::Atn, a);
}
Value fn_log(Interp& in, FnArgs& a) {
  return math<math_log>(in, MathFunction::Log, a);
}
Value fn_exp(Interp& in, FnArgs& a) {
  return math<math_exp>(in, MathFunction::Exp, a);
}

Value fn_rnd(Interp& in, FnArgs& a) {
  // The result is a single whatever the argument's type.
  return number_value(Number::single(checked(in, rnd(in.Rnd, require_number(a.value)))));
}

namespace {
// Gives the bare Single of single_abs the signature that the table needs.
SingleResult abs_single(Single x) {
  return {single_abs(x)};
}
SingleResult int_single(Single x) {
  return {single_int(x)};
}
SingleResult fix_single(Single x) {
  return {single_fix(x)};
}

struct SingleFunctionEntry {
  uint8_t code;
  SingleFunction f;
};
constexpr SingleFunctionEntry kSingleFunctions[] = {
    {tok::fn::Sqr, math_sqr},   {tok::fn::Sin, math_sin},   {tok::fn::Cos, math_cos},
    {tok::fn::Tan, math_tan},   {tok::fn::Atn, math_atn},   {tok::fn::Log, math_log},
    {tok::fn::Exp, math_exp},   {tok::fn::Abs, abs_single}, {tok::fn::Int, int_single},
    {tok::fn::Fix, fix_single},
};
}  // namespace

SingleFunction single_function(uint8_t code) {
  for (const SingleFunctionEntry& e : kSingleFunctions) {
    if (e.code == code) return e.f;
  }
  return nullptr;
}

// in.Rnd is touched only in the last step, once the seed is complete and the statement's end has
// been checked.
void stmt_randomize(Interp& in) {
  Number seed;
  if (is_statement_end(current_char(in))) {
    if (!prompt_for_seed(in, seed)) return;
  } else {
    Value v = eval_expr(in);
    if (v.is_string()) raise_error(Err::IllegalFunctionCall);
    // Unlike a prompted answer, the expression's value keeps its own numeric type.
    seed = v.num;
    expect_statement_end(in);
  }
  // randomize_with yields just a status, so a dummy 0 is paired with it to suit checked().
  checked(in, Res<int>{0, randomize_with(in.Rnd, seed)});
}

}  // namespace tarvic
