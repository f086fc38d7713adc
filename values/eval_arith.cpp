// Operand promotion for the binary operators, the conversions with their errors, and the soft
// overflow policy.
#include "values/eval_arith.h"

#include "console/console_output.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "values/arith_integer.h"
#include "values/arith_number.h"
#include "values/arith_power.h"
#include "values/eval_ops.h"
#include "values/function_table.h"
#include "values/math.h"
#include "values/number_convert.h"

namespace tarvic {

// Carries results from the pure arithmetic routines, which only return a value and a status, to
// the interpreter, which has to print or raise. Operations hand their result to checked, which
// calls report_arith_fault on a bad status and otherwise passes the value on. The soft faults
// share two fields: SuppressOverflowMessage limits the output and OverflowShown records that a
// message is out, so begin_quiet_arith has to run before the work it is meant to cover.
void report_arith_fault(Interp& in, NumStatus status) {
  switch (status) {
    case NumStatus::Ok:
      return;
    case NumStatus::Overflow:
    case NumStatus::DivisionByZero: {
      bool overflow = status == NumStatus::Overflow;
      // raise_error does not return, so with a handler active nothing is printed and the routine's
      // value is never used.
      if (in.OnErrorLine != 0) raise_error(overflow ? Err::Overflow : Err::DivisionByZero);
      if (in.SuppressOverflowMessage) {
        // One flag serves both messages: after a quiet "Overflow", a later "Division by zero" in
        // the same function is silent too.
        if (in.values.OverflowShown) return;
        in.values.OverflowShown = true;
      }
      console_ensure_new_line(in);
      console_write(in, overflow ? "Overflow" : "Division by zero");
      console_new_line(in);
      return;
    }
    case NumStatus::IntOverflow:
      raise_error(Err::Overflow);
    case NumStatus::IllegalFunctionCall:
      raise_error(Err::IllegalFunctionCall);
    case NumStatus::TypeMismatch:
    // The power functions below catch NeedsExpLog before they call checked, since here it would
    // end as a type mismatch.
    case NumStatus::NeedsExpLog:
      break;
  }
  raise_error(Err::TypeMismatch);
}

void begin_quiet_arith(Interp& in) {
  in.SuppressOverflowMessage = true;
  // Without this reset, a message shown during an earlier function would silence the first one of
  // this function.
  in.values.OverflowShown = false;
}

const Number& require_number(const Value& v) {
  if (v.is_string()) raise_error(Err::TypeMismatch);
  return v.num;
}

Number number_to_type(Interp& in, const Number& n, ValueType t) {
  if (n.type == t) return n;
  return checked(in, coerce_to_type(n, t));
}

Single number_to_single(Interp& in, const Number& n) {
  return checked(in, to_single(n));
}

Double number_to_double(const Number& n) {
  return to_double(n).value;
}

Number arith_binary(Interp& in, uint8_t op, const Number& a, const Number& b) {
  switch (op) {
    case tok::Plus:
      return checked(in, num_add(a, b));
    case tok::Minus:
      return checked(in, num_sub(a, b));
    case tok::Times:
      return checked(in, num_mul(a, b));
    default:
      // Every token other than the three above divides, so callers must pass only the four
      // arithmetic operators.
      return checked(in, num_div(a, b));
  }
}

void eval_ops::arith_other(Interp& in, uint8_t op, Value& acc, const Value& right) {
  // Divide has to be kept out, because the last arm of the choice below multiplies.
  if (acc.type == ValueType::Integer && right.type == ValueType::Integer && op != tok::Divide) {
    // what num_add, num_sub and num_mul do with two integers, without their dispatch
    NumResult r = op == tok::Plus    ? int_add(acc.num.i, right.num.i)
                  : op == tok::Minus ? int_sub(acc.num.i, right.num.i)
                                     : int_mul(acc.num.i, right.num.i);
    return set_number(acc, checked(in, r));
  }
  // The result comes back by value, so acc can be the left operand and still be overwritten.
  set_number(acc, arith_binary(in, op, require_number(acc), require_number(right)));
}

int arith_compare(Interp& in, const Number& a, const Number& b) {
  return checked(in, num_compare(a, b));
}

Number power_single(Interp& in, Single x, Single y) {
  SingleResult r = single_power(x, y);
  // This status asks for another method and is not a fault, so it is tested before checked sees
  // it.
  if (r.status == NumStatus::NeedsExpLog) {
    return checked(in, num_power(Number::single(x), Number::single(y), false));
  }
  return Number::single(checked(in, r));
}

Number power_double(Interp& in, Double x, Double y) {
  DoubleResult r = double_power(x, y);
  if (r.status == NumStatus::NeedsExpLog) {
    return checked(in, num_power(Number::dbl(x), Number::dbl(y), true));
  }
  return Number::dbl(checked(in, r));
}

int16_t value_to_int_slow(Interp& in, const Value& v) {
  const Number& n = require_number(v);
  if (n.type == ValueType::Integer) return n.i;
  // value_to_int sends doubles here, and singles of magnitude 16384 or more.
  return checked(in, to_int(n));
}

uint16_t value_to_address(Interp& in, const Value& v) {
  const Number& n = require_number(v);
  // The bits are kept, so negative integers name the upper half of memory: -1 becomes 65535.
  if (n.type == ValueType::Integer) return static_cast<uint16_t>(n.i);
  return static_cast<uint16_t>(checked(in, to_address_int(n)));
}

}  // namespace tarvic
