// Temporary: reads a single numeric constant until the evaluator lands. Delete on its merge.
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "values/eval.h"

namespace tarvic {

namespace {
// Evaluates an expression as one integer constant taken from the program text. The numeric entry
// points go through constant_word, which refuses anything else, copies the 16-bit word and only
// then steps past the constant; the string entry points raise an error or do nothing.
uint16_t constant_word(Interp& in) {
  uint8_t c = current_char(in);
  if (!is_constant(c) || c == cst::Single || c == cst::Double) raise_error(Err::Syntax);
  uint16_t v = in.Const.word;
  next_char(in);
  return v;
}
}  // namespace

Value eval_expr(Interp& in) {
  Value v;
  v.num = Number::integer(static_cast<int16_t>(constant_word(in)));
  return v;
}
Number eval_number(Interp& in) { return eval_expr(in).num; }
int16_t eval_int(Interp& in) { return static_cast<int16_t>(constant_word(in)); }
uint8_t eval_byte(Interp& in) {
  uint16_t v = constant_word(in);
  // The word is unsigned, so a word of 0xFFFF is refused as 65535.
  if (v > 255) raise_error(Err::IllegalFunctionCall);
  return static_cast<uint8_t>(v);
}
uint16_t eval_address(Interp& in) { return constant_word(in); }
uint16_t eval_string(Interp&) { raise_error(Err::TypeMismatch); }
StringDesc string_at(const Interp&, uint16_t) { return {}; }
void string_free_temp(Interp&, uint16_t) {}

}  // namespace tarvic
