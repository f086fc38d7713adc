#include "values/math_functions.h"

#include "console/console_output.h"
#include "console/line_input.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/math.h"
#include "values/number_convert.h"
#include "values/number_text.h"
#include "values/rnd.h"

namespace tarvic {

namespace {
Value math(Interp& in, MathFunction f, const FnArgs& a) {
  return number_value(
      checked(in, math_function(f, require_number(a.value), in.DoublePrecisionMath)));
}

// Asks until the answer is a number, as the seed prompt does.
Number prompt_for_seed(Interp& in) {
  for (;;) {
    console_write(in, kRandomizePrompt);
    console_write(in, "? ");
    auto line = read_console_line(in, ReadKind::Input);
    if (!line) continue;
    const auto* p = reinterpret_cast<const uint8_t*>(line->data());
    size_t start = 0;
    while (start < line->size() && p[start] == ' ') ++start;
    ScanResult r = scan_number(p + start, line->size() - start);
    size_t end = start + r.length;
    if (r.length > 0 && end == line->size() && !r.overflow) {
      return Number::integer(checked(in, to_int(r.value)));  // the seed is taken as CINT does
    }
    console_write(in, "?Redo from start");
    console_new_line(in);
  }
}
}  // namespace

Value fn_sqr(Interp& in, FnArgs& a) {
  return math(in, MathFunction::Sqr, a);
}
Value fn_sin(Interp& in, FnArgs& a) {
  return math(in, MathFunction::Sin, a);
}
Value fn_cos(Interp& in, FnArgs& a) {
  return math(in, MathFunction::Cos, a);
}
Value fn_tan(Interp& in, FnArgs& a) {
  return math(in, MathFunction::Tan, a);
}
Value fn_atn(Interp& in, FnArgs& a) {
  return math(in, MathFunction::Atn, a);
}
Value fn_log(Interp& in, FnArgs& a) {
  return math(in, MathFunction::Log, a);
}
Value fn_exp(Interp& in, FnArgs& a) {
  return math(in, MathFunction::Exp, a);
}

Value fn_rnd(Interp& in, FnArgs& a) {
  return number_value(Number::single(checked(in, rnd(in.Rnd, require_number(a.value)))));
}

void stmt_randomize(Interp& in) {
  Number seed;
  if (is_statement_end(current_char(in))) {
    seed = prompt_for_seed(in);
  } else {
    seed = eval_number(in);
    expect_statement_end(in);
  }
  checked(in, Res<int>{0, randomize_with(in.Rnd, seed)});
}

}  // namespace tarvic
