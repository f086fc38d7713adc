// The evaluator's operations on values already read: the binary operators, the comparisons and
// the steps of ^ and the integer operators. The text evaluator (values/eval.cpp) and the decoded
// forms (values/decoded_expr.cpp) both call these, so that a decoded expression computes every
// bit, every soft overflow message and every error exactly as the text does.
#pragma once
#include <cstdint>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "values/arith_integer.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/strings.h"

namespace tarvic::eval_ops {

// Tokens 0xE9..0xF4 in order: + - * / ^ AND OR XOR EQV IMP MOD \ .
inline constexpr uint8_t kPrecedence[] = {121, 121, 124, 124, 127, 80, 70, 60, 50, 40, 122, 123};
inline constexpr uint8_t kRelational = 100, kNegate = 125, kNot = 90, kPower = 127;

// A pending level holds the operator's precedence and index, the left operand's type, its
// value and the continuation: the machine-stack bytes it takes.
constexpr uint16_t level_bytes(ValueType left) {
  uint16_t value = left == ValueType::String ? 2 : static_cast<uint8_t>(left);
  return static_cast<uint16_t>(6 + value);
}

// Results are built in place in the caller's accumulator: the hot path copies no whole Values.
inline void set_number(Value& acc, const Number& n) {
  acc.type = n.type;
  acc.num = n;
}
inline void set_int(Value& acc, int16_t i) {
  acc.type = ValueType::Integer;
  acc.num.type = ValueType::Integer;
  acc.num.i = i;
}

// The operand as a single when it is a single or an integer (integers convert exactly).
inline bool as_single(const Value& v, Single& s) {
  if (v.type == ValueType::Single) {
    s = v.num.s;
    return true;
  }
  if (v.type != ValueType::Integer) return false;
  s = int_to_single(v.num.i);
  return true;
}

// A relational operator (> is 1, = is 2, < is 4 in mask) on two values of the same kind.
inline void compare(Interp& in, uint8_t mask, Value& acc, const Value& right) {
  int order;
  if (acc.type == ValueType::Single && right.type == ValueType::Single) {
    order = single_compare(acc.num.s, right.num.s);  // the commonest cases first
  } else if (acc.type == ValueType::Integer && right.type == ValueType::Integer) {
    order = int_compare(acc.num.i, right.num.i);
  } else if (acc.is_string() != right.is_string()) {
    raise_error(Err::TypeMismatch);
  } else if (acc.is_string()) {
    order = string_compare(in, string_at(in, acc.desc), string_at(in, right.desc));
    string_free_temp(in, right.desc);
    string_free_temp(in, acc.desc);
  } else if (Single x, y; (acc.type == ValueType::Single || right.type == ValueType::Single) &&
                          as_single(acc, x) && as_single(right, y)) {
    order = single_compare(x, y);  // the common case: no double on either side
  } else {
    order = arith_compare(in, acc.num, right.num);
  }
  uint8_t outcome = order < 0 ? 4 : order == 0 ? 2 : 1;
  set_int(acc, (mask & outcome) ? -1 : 0);
}

// + - * / when the wider type is single: the common case, straight to the single routines.
inline bool single_arith(Interp& in, uint8_t op, Value& acc, const Value& right) {
  if (acc.type != ValueType::Single && right.type != ValueType::Single) return false;
  Single x, y;
  if (!as_single(acc, x) || !as_single(right, y)) return false;
  SingleResult r = op == tok::Plus    ? single_add(x, y)
                   : op == tok::Minus ? single_sub(x, y)
                   : op == tok::Times ? single_mul(x, y)
                                      : single_div(x, y);
  acc.type = acc.num.type = ValueType::Single;
  acc.num.s = checked(in, r);
  return true;
}

// + - * / on two numeric values (a string + is concatenation, handled by the caller). The
// single case inline; the others out of line, which keeps the callers small.
void arith_other(Interp& in, uint8_t op, Value& acc, const Value& right);
inline void arith(Interp& in, uint8_t op, Value& acc, const Value& right) {
  if (single_arith(in, op, acc, right)) return;
  arith_other(in, op, acc, right);
}

// ^'s left operand, before the right one is read: made single unless it is a double under /D.
inline void power_left(Interp& in, Value& acc) {
  if (!in.DoublePrecisionMath || require_number(acc).type != ValueType::Double) {
    set_number(acc, Number::single(number_to_single(in, require_number(acc))));
  }
}

inline void power(Interp& in, Value& acc, const Value& right) {
  const bool dp = in.DoublePrecisionMath;
  require_number(right);
  begin_quiet_arith(in);
  if (dp && (acc.num.type == ValueType::Double || right.num.type == ValueType::Double)) {
    set_number(acc, power_double(in, number_to_double(acc.num), number_to_double(right.num)));
  } else {
    set_number(acc, power_single(in, acc.num.s, number_to_single(in, right.num)));
  }
}

// AND OR XOR EQV IMP MOD \ on the left operand already made an integer (a, before the right one
// was read) and the right one.
inline void integer_op(Interp& in, uint8_t op, int16_t a, Value& acc, const Value& right) {
  int16_t b = value_to_int(in, right);
  switch (op) {
    case tok::And:
      return set_int(acc, static_cast<int16_t>(a & b));
    case tok::Or:
      return set_int(acc, static_cast<int16_t>(a | b));
    case tok::Xor:
      return set_int(acc, static_cast<int16_t>(a ^ b));
    case tok::Eqv:
      return set_int(acc, static_cast<int16_t>(~(a ^ b)));
    case tok::Imp:
      return set_int(acc, static_cast<int16_t>(~a | b));
    case tok::Mod:
      return set_number(acc, checked(in, int_mod(a, b)));
    default:
      return set_number(acc, checked(in, int_div(a, b)));
  }
}

}  // namespace tarvic::eval_ops
