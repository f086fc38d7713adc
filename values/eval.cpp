// The expression evaluator: an operator-precedence parser. Each pending left operand is a level
// of recursion, and each level is charged to the Workspace's machine stack, whose limit gives
// error 7 "Out of memory" at the designed depth.
#include "values/eval.h"

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/arith_integer.h"
#include "values/arith_single.h"
#include "values/decoded_expr.h"
#include "values/decoded_string.h"
#include "values/eval_arith.h"
#include "values/eval_level.h"
#include "values/eval_ops.h"
#include "values/function_table.h"
#include "values/number_convert.h"
#include "values/number_text.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

using eval_ops::kNegate;
using eval_ops::kNot;
using eval_ops::kPower;
using eval_ops::kPrecedence;
using eval_ops::kRelational;

uint16_t level_bytes(const Value& left) {
  return eval_ops::level_bytes(left.is_string() ? ValueType::String : left.type);
}

using eval_ops::set_int;
using eval_ops::set_number;
void set_string(Value& acc, uint16_t desc) {
  acc.type = ValueType::String;
  acc.desc = desc;
}

void level(Interp& in, uint8_t prec, Value& acc);
[[gnu::always_inline]] inline void operand(Interp& in, Value& acc);

// The right operand of a binary operator, evaluated with the left one pending.
void right_operand(Interp& in, uint8_t prec, const Value& left, Value& right) {
  StackCharge pending(in, level_bytes(left));
  level(in, prec, right);
}

// > is 1, = is 2, < is 4; a repeated symbol is error 2.
uint8_t read_relational(Interp& in) {
  uint8_t mask = 0;
  for (uint8_t c = current_char(in); c >= tok::Greater && c <= tok::Less; c = next_char(in)) {
    uint8_t bit = static_cast<uint8_t>(1u << (c - tok::Greater));
    if (mask & bit) raise_error(Err::Syntax);
    mask |= bit;
  }
  return mask;
}

void relational(Interp& in, Value& acc, uint8_t mask) {
  Value right;
  right_operand(in, kRelational, acc, right);
  eval_ops::compare(in, mask, acc, right);
}

// A + after a string takes exactly one more operand, which must be a string.
void concatenate(Interp& in, Value& acc) {
  Value right;
  operand(in, right);
  in.SuppressOverflowMessage = false;
  require_string(right);
  set_string(acc, string_concat(in, acc.desc, right.desc));
}

void power(Interp& in, Value& acc) {
  eval_ops::power_left(in, acc);
  Value right;
  right_operand(in, kPower, acc, right);
  eval_ops::power(in, acc, right);
}

// AND OR XOR EQV IMP MOD \: both sides as integers, the left one before the right is read.
void integer_operator(Interp& in, uint8_t op, uint8_t prec, Value& acc) {
  int16_t a = value_to_int(in, acc);
  Value right;
  right_operand(in, prec, acc, right);
  eval_ops::integer_op(in, op, a, acc, right);
}

void binary(Interp& in, uint8_t op, uint8_t prec, Value& acc) {
  if (op == tok::Power) return power(in, acc);
  if (op >= tok::And) return integer_operator(in, op, prec, acc);
  if (op == tok::Plus && acc.is_string()) return concatenate(in, acc);
  Value right;
  right_operand(in, prec, acc, right);
  eval_ops::arith(in, op, acc, right);
}

void level(Interp& in, uint8_t prec, Value& acc) {
  EvalEntry entry(in);
  operand(in, acc);
  in.SuppressOverflowMessage = false;
  for (;;) {
    uint8_t op = current_char(in);
    if (op < tok::Greater || op > tok::IntDivide) return;
    if (op <= tok::Less) {
      if (prec >= kRelational) return;
      relational(in, acc, read_relational(in));
      continue;
    }
    uint8_t q = kPrecedence[op - tok::Plus];
    if (prec >= q) return;
    next_char(in);
    binary(in, op, q, acc);
  }
}

// The value of an embedded constant; TextPtr moves past it.
void constant(Interp& in, uint8_t code, Value& acc) {
  if (code == cst::LineNumber || code == cst::LinePointer) {
    uint16_t line = in.Const.word;
    if (code == cst::LinePointer) line = in.ws.word(static_cast<uint16_t>(line + 3));
    set_number(acc, Number::single(int_to_single_wide(line)));
  } else {
    set_number(acc, in.Const.value);
  }
  next_char(in);
}

// A number written out in the text (or an & constant): the scanner reads it.
void number_text(Interp& in, Value& acc) {
  uint16_t start = in.TextPtr;
  ScanResult r = scan_number(in.ws.data() + start, 0x10000u - start);
  if (r.bad_octal) raise_error(Err::Syntax);
  if (r.overflow) {
    if (r.radix) raise_error(Err::Overflow);
    report_arith_fault(in, NumStatus::Overflow);
  }
  in.TextPtr = static_cast<uint16_t>(start + r.length - 1);
  next_char(in);
  set_number(acc, r.value);
}

// "..." up to the closing quote or the end of the line; the text itself is the string.
void literal(Interp& in, Value& acc) {
  uint16_t start = static_cast<uint16_t>(in.TextPtr + 1);
  uint16_t desc = string_literal(in, start, '"');
  uint16_t end = static_cast<uint16_t>(start + in.ws.byte(desc));
  in.TextPtr = in.ws.byte(end) == '"' ? end : static_cast<uint16_t>(end - 1);
  next_char(in);
  set_string(acc, desc);
}

void variable(Interp& in, Value& acc) {
  VarRef v = find_var_to_read(in);
  if (v.type == ValueType::String) return set_string(acc, v.addr ? v.addr : vfixed::kEmptyDesc);
  acc.type = acc.num.type = v.type;
  if (v.addr == 0) {
    acc.num.d = Double{0};  // not created: 0 of the type
    return;
  }
  in.ws.copy_out(&acc.num.d, v.addr, static_cast<uint8_t>(v.type));
}

void negate(Interp& in, Value& acc) {
  next_char(in);
  level(in, kNegate, acc);
  set_number(acc, num_negate(require_number(acc)));
}

void complement(Interp& in, Value& acc) {
  next_char(in);
  level(in, kNot, acc);
  set_int(acc, static_cast<int16_t>(~value_to_int(in, acc)));
}

[[gnu::always_inline]] inline void operand(Interp& in, Value& acc) {
  uint8_t c = current_char(in);
  while (c == tok::Plus) c = next_char(in);  // unary plus
  if (c >= 'A' && c <= 'Z') return variable(in, acc);
  if (c < 0x20) {
    if (is_constant(c)) return constant(in, c, acc);
    if (c == 0) raise_error(Err::MissingOperand);
  }
  if (is_digit(c) || c == '&') return number_text(in, acc);
  switch (c) {
    case ':':
      raise_error(Err::MissingOperand);
    case '"':
      return literal(in, acc);
    case tok::Minus:
      return negate(in, acc);
    case tok::Not:
      return complement(in, acc);
    case kPrefixFunction:
      acc = call_function(in);
      return;
    case kPrefixExtFunction:
      acc = call_ext_function(in);
      return;
    case kPrefixExtStatement:
      if (call_statement_function(in, acc)) return;
      break;
    case '(':
      next_char(in);
      level(in, 0, acc);
      expect_char(in, ')');
      return;
    default:
      if (call_keyword_function(in, c, acc)) return;
      break;
  }
  raise_error(Err::Syntax);
}

}  // namespace

Value eval_expr(Interp& in) {
  Value v;
  if (in.DecodeCache && (eval_decoded(in, v) || eval_string_decoded(in, v))) return v;
  level(in, 0, v);
  return v;
}

Value eval_expect_eq(Interp& in) {
  expect_char(in, tok::Equal);
  return eval_expr(in);
}

Value eval_paren(Interp& in) {
  expect_char(in, '(');
  return eval_expr(in);
}

Number eval_number(Interp& in) {
  return require_number(eval_expr(in));
}

int16_t eval_int(Interp& in) {
  return value_to_int(in, eval_expr(in));
}

uint8_t eval_byte(Interp& in) {
  int16_t v = eval_int(in);
  if (v < 0 || v > 255) raise_error(Err::IllegalFunctionCall);
  return static_cast<uint8_t>(v);
}

uint16_t eval_address(Interp& in) {
  return value_to_address(in, eval_expr(in));
}

uint16_t eval_subscript(Interp& in) {
  int16_t v = eval_int(in);
  if (v < 0) raise_error(Err::IllegalFunctionCall);
  return static_cast<uint16_t>(v);
}

uint16_t require_string(const Value& v) {
  if (!v.is_string()) raise_error(Err::TypeMismatch);
  return v.desc;
}

uint16_t eval_string(Interp& in) {
  return require_string(eval_expr(in));
}

}  // namespace tarvic
