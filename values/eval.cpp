// The expression evaluator: an operator-precedence parser. Each pending left operand is a level
// of recursion, and each level is charged to the Workspace's machine stack, whose limit gives
// error 7 "Out of memory" at the designed depth.
#include "values/eval.h"

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/arith_integer.h"
#include "values/eval_arith.h"
#include "values/eval_level.h"
#include "values/function_table.h"
#include "values/number_convert.h"
#include "values/number_text.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

// Tokens 0xE9..0xF4 in order: + - * / ^ AND OR XOR EQV IMP MOD \ .
constexpr uint8_t kPrecedence[] = {121, 121, 124, 124, 127, 80, 70, 60, 50, 40, 122, 123};
constexpr uint8_t kRelational = 100, kNegate = 125, kNot = 90, kPower = 127;

// A pending level holds the operator's precedence and index, the left operand's type, its
// value and the continuation.
uint16_t level_bytes(const Value& left) {
  uint16_t value = left.is_string() ? 2 : static_cast<uint8_t>(left.type);
  return static_cast<uint16_t>(6 + value);
}

Value eval_level(Interp& in, uint8_t prec);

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

Value relational(Interp& in, const Value& left, uint8_t mask) {
  Value right;
  {
    StackCharge level(in, level_bytes(left));
    right = eval_level(in, kRelational);
  }
  int order;
  if (left.is_string() != right.is_string()) raise_error(Err::TypeMismatch);
  if (left.is_string()) {
    order = string_compare(in, string_at(in, left.desc), string_at(in, right.desc));
    string_free_temp(in, right.desc);
    string_free_temp(in, left.desc);
  } else {
    order = arith_compare(in, left.num, right.num);
  }
  uint8_t outcome = order < 0 ? 4 : order == 0 ? 2 : 1;
  return int_value((mask & outcome) ? -1 : 0);
}

// A + after a string takes exactly one more operand, which must be a string.
Value concatenate(Interp& in, const Value& left) {
  Value right = eval_operand(in);
  in.SuppressOverflowMessage = false;
  require_string(right);
  uint32_t total = uint32_t{in.ws.byte(left.desc)} + in.ws.byte(right.desc);
  if (total > kMaxStringLength) raise_error(Err::StringTooLong);
  uint16_t addr = total ? string_alloc(in, static_cast<uint16_t>(total)) : 0;
  StringDesc l = string_at(in, left.desc), r = string_at(in, right.desc);
  in.ws.move(addr, l.addr, l.len);
  in.ws.move(static_cast<uint16_t>(addr + l.len), r.addr, r.len);
  string_free_temp(in, right.desc);
  string_free_temp(in, left.desc);
  return string_value(string_push_temp(in, StringDesc{static_cast<uint8_t>(total), addr}));
}

Value power(Interp& in, Value left) {
  const bool dp = in.DoublePrecisionMath;
  if (!dp || require_number(left).type != ValueType::Double) {
    left = number_value(Number::single(number_to_single(in, require_number(left))));
  }
  Value right;
  {
    StackCharge level(in, level_bytes(left));
    right = eval_level(in, kPower);
  }
  require_number(right);
  begin_quiet_arith(in);
  if (dp && (left.num.type == ValueType::Double || right.num.type == ValueType::Double)) {
    return number_value(power_double(in, number_to_double(left.num), number_to_double(right.num)));
  }
  return number_value(power_single(in, left.num.s, number_to_single(in, right.num)));
}

// AND OR XOR EQV IMP MOD \: both sides as integers, the left one before the right is read.
Value integer_operator(Interp& in, uint8_t op, uint8_t prec, const Value& left) {
  int16_t a = value_to_int(in, left);
  int16_t b;
  {
    StackCharge level(in, level_bytes(left));
    b = value_to_int(in, eval_level(in, prec));
  }
  switch (op) {
    case tok::And:
      return int_value(static_cast<int16_t>(a & b));
    case tok::Or:
      return int_value(static_cast<int16_t>(a | b));
    case tok::Xor:
      return int_value(static_cast<int16_t>(a ^ b));
    case tok::Eqv:
      return int_value(static_cast<int16_t>(~(a ^ b)));
    case tok::Imp:
      return int_value(static_cast<int16_t>(~a | b));
    case tok::Mod:
      return number_value(checked(in, int_mod(a, b)));
    default:
      return number_value(checked(in, int_div(a, b)));
  }
}

Value binary(Interp& in, uint8_t op, uint8_t prec, const Value& left) {
  if (op == tok::Power) return power(in, left);
  if (op >= tok::And) return integer_operator(in, op, prec, left);
  if (op == tok::Plus && left.is_string()) return concatenate(in, left);
  Value right;
  {
    StackCharge level(in, level_bytes(left));
    right = eval_level(in, prec);
  }
  return number_value(arith_binary(in, op, require_number(left), require_number(right)));
}

Value eval_level(Interp& in, uint8_t prec) {
  EvalEntry entry(in);
  Value left = eval_operand(in);
  in.SuppressOverflowMessage = false;
  for (;;) {
    uint8_t op = current_char(in);
    if (op < tok::Greater || op > tok::IntDivide) return left;
    if (op <= tok::Less) {
      if (prec >= kRelational) return left;
      uint8_t mask = read_relational(in);
      left = relational(in, left, mask);
      continue;
    }
    uint8_t q = kPrecedence[op - tok::Plus];
    if (prec >= q) return left;
    next_char(in);
    left = binary(in, op, q, left);
  }
}

// The value of an embedded constant; TextPtr moves past it.
Value constant(Interp& in, uint8_t code) {
  Value v;
  if (code == cst::LineNumber || code == cst::LinePointer) {
    uint16_t line = in.Const.word;
    if (code == cst::LinePointer) line = in.ws.word(static_cast<uint16_t>(line + 3));
    v = number_value(Number::single(int_to_single_wide(line)));
  } else {
    v = number_value(in.Const.value);
  }
  next_char(in);
  return v;
}

// A number written out in the text (or an & constant): the scanner reads it.
Value number_text(Interp& in) {
  uint16_t start = in.TextPtr;
  ScanResult r = scan_number(in.ws.data() + start, 0x10000u - start);
  if (r.bad_octal) raise_error(Err::Syntax);
  if (r.overflow) {
    if (r.radix) raise_error(Err::Overflow);
    report_arith_fault(in, NumStatus::Overflow);
  }
  in.TextPtr = static_cast<uint16_t>(start + r.length - 1);
  next_char(in);
  return number_value(r.value);
}

// "..." up to the closing quote or the end of the line; the text itself is the string.
Value literal(Interp& in) {
  uint16_t start = static_cast<uint16_t>(in.TextPtr + 1);
  uint16_t desc = string_literal(in, start, '"');
  uint16_t end = static_cast<uint16_t>(start + in.ws.byte(desc));
  in.TextPtr = in.ws.byte(end) == '"' ? end : static_cast<uint16_t>(end - 1);
  next_char(in);
  return string_value(desc);
}

Value variable(Interp& in) {
  VarName name = parse_var_name(in);
  uint8_t c = current_char(in);
  uint16_t addr;
  if (c == '(' || c == '[') {
    addr = find_array_element(in, name, false);
  } else {
    addr = find_simple_var(in, name);
    if (addr == 0) {
      // Not created: 0 of the type, or the shared empty string.
      if (name.type == ValueType::String) return string_value(vfixed::kEmptyDesc);
      Number zero;
      zero.type = name.type;
      zero.d = Double{0};
      return number_value(zero);
    }
  }
  return load_var(in, VarRef{addr, name.type});
}

Value negate(Interp& in) {
  next_char(in);
  Value v = eval_level(in, kNegate);
  return number_value(num_negate(require_number(v)));
}

Value complement(Interp& in) {
  next_char(in);
  Value v = eval_level(in, kNot);
  return int_value(static_cast<int16_t>(~value_to_int(in, v)));
}

}  // namespace

Value eval_operand(Interp& in) {
  uint8_t c = current_char(in);
  while (c == tok::Plus) c = next_char(in);  // unary plus
  if (c >= 'A' && c <= 'Z') return variable(in);
  if (c < 0x20) {
    if (is_constant(c)) return constant(in, c);
    if (c == 0) raise_error(Err::MissingOperand);
  }
  if (is_digit(c) || c == '&') return number_text(in);
  Value v;
  switch (c) {
    case ':':
      raise_error(Err::MissingOperand);
    case '"':
      return literal(in);
    case tok::Minus:
      return negate(in);
    case tok::Not:
      return complement(in);
    case kPrefixFunction:
      return call_function(in);
    case kPrefixExtFunction:
      return call_ext_function(in);
    case kPrefixExtStatement:
      if (call_statement_function(in, v)) return v;
      break;
    case '(': {
      next_char(in);
      v = eval_expr(in);
      expect_char(in, ')');
      return v;
    }
    default:
      if (call_keyword_function(in, c, v)) return v;
      break;
  }
  raise_error(Err::Syntax);
}

Value eval_expr(Interp& in) {
  return eval_level(in, 0);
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
