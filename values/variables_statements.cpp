// LET, DIM, ERASE, SWAP, OPTION BASE and the DEFtype statements.
#include <array>

#include "core/error.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/decoded_expr.h"
#include "values/decoded_string.h"
#include "values/eval.h"
#include "values/statements.h"
#include "values/variables.h"

namespace tarvic {

namespace {
// The rest of LET, out of line: the numeric form's common path then keeps no registers.
[[gnu::noinline]] void let_rest(Interp& in) {
  if (in.DecodeCache && let_string_decoded(in)) return;
  VarRef target = find_var(in);
  Value v = eval_expect_eq(in);
  assign_var(in, target, v);
}
}  // namespace

void stmt_let(Interp& in) {
  if (in.DecodeCache && let_decoded(in)) return;
  let_rest(in);
}

void stmt_dim(Interp& in) {
  for (;;) {
    find_var(in, VarMode::Dim);
    if (current_char(in) != ',') return;
    next_char(in);
  }
}

void stmt_erase(Interp& in) {
  for (;;) {
    VarName name = parse_var_name(in);
    uint16_t e = find_array(in, name);
    if (e == 0) raise_error(Err::IllegalFunctionCall);
    uint32_t size = array_entry_size(in, e);
    uint32_t after = e + size;
    in.ws.move(e, static_cast<uint16_t>(after), in.ArrayEnd - after);
    in.ArrayEnd = static_cast<uint16_t>(in.ArrayEnd - size);
    forget_variable_places(in);  // the arrays above moved down
    if (current_char(in) != ',') return;
    next_char(in);
  }
}

void stmt_swap(Interp& in) {
  VarRef first = find_var(in);
  const uint8_t len = static_cast<uint8_t>(first.type);
  std::array<uint8_t, 8> saved{};
  in.ws.copy_out(saved.data(), first.addr, len);
  uint16_t arrays = in.ArrayStart;
  expect_char(in, ',');
  VarRef second = find_var(in);
  if (second.type != first.type) raise_error(Err::TypeMismatch);
  if (in.ArrayStart != arrays) raise_error(Err::IllegalFunctionCall);
  in.ws.move(first.addr, second.addr, len);
  in.ws.copy_in(second.addr, saved.data(), len);
}

// OPTION BASE 0 or 1. BASE is not a keyword: it arrives as the letters of a name.
void stmt_option(Interp& in) {
  for (char c : std::string_view("BASE")) {
    if (current_char(in) != c) raise_error(Err::Syntax);
    next_char(in);
  }
  uint8_t c = current_char(in);
  uint8_t base;
  if (c == '0' || c == '1') {
    base = static_cast<uint8_t>(c - '0');
  } else if (c == cst::Digit0 || c == cst::Digit0 + 1) {
    base = static_cast<uint8_t>(c - cst::Digit0);
  } else {
    raise_error(Err::Syntax);
  }
  ValuesState& v = in.values;
  if (base != v.OptionBase && (v.OptionBaseGiven || in.ArrayStart != in.ArrayEnd)) {
    raise_error(Err::DuplicateDefinition);
  }
  v.OptionBase = base;
  v.OptionBaseGiven = true;
  next_char(in);
}

namespace {

uint8_t def_letter(Interp& in) {
  uint8_t c = current_char(in);
  if (c < 'A' || c > 'Z') raise_error(Err::Syntax);
  next_char(in);
  return c;
}

// Letter ranges: a letter, or letter - letter, separated by commas.
void def_type(Interp& in, ValueType t) {
  for (;;) {
    uint8_t from = def_letter(in), to = from;
    if (current_char(in) == tok::Minus) {
      next_char(in);
      to = def_letter(in);
      if (to < from) raise_error(Err::Syntax);
    }
    in.ws.fill(static_cast<uint16_t>(vfixed::kTypeTable + from - 'A'), static_cast<uint8_t>(t),
               to - from + 1u);
    forget_variable_places(in);  // unsuffixed names take other types: bindings are made again
    if (current_char(in) != ',') return;
    next_char(in);
  }
}

}  // namespace

void stmt_defstr(Interp& in) {
  def_type(in, ValueType::String);
}
void stmt_defint(Interp& in) {
  def_type(in, ValueType::Integer);
}
void stmt_defsng(Interp& in) {
  def_type(in, ValueType::Single);
}
void stmt_defdbl(Interp& in) {
  def_type(in, ValueType::Double);
}

}  // namespace tarvic
