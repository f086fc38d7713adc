// Dispatch of the four operations and comparison by the operands' types.
#include "values/arith_number.h"

#include "values/arith_double.h"
#include "values/arith_integer.h"
#include "values/arith_single.h"
#include "values/number_convert.h"

namespace tarvic {
namespace {

// Brings two operands to the wider of their types and hands them to that type's routine, then
// wraps the result as a Number with its status. The four arithmetic entry points differ only in
// the Op they pass to apply, while num_compare makes the same choice of type for itself. Strings
// are turned away first in both.
enum class Op { Add, Sub, Mul, Div };

NumResult apply(Op op, const Number& a, const Number& b) {
  // This must come before wider_type, which knows only numeric types and would answer Integer for
  // a String paired with an Integer.
  if (a.type == ValueType::String || b.type == ValueType::String) {
    return {Number{}, NumStatus::TypeMismatch};
  }
  switch (wider_type(a.type, b.type)) {
    case ValueType::Integer:
      switch (op) {
        case Op::Add:
          return int_add(a.i, b.i);
        case Op::Sub:
          return int_sub(a.i, b.i);
        case Op::Mul:
          return int_mul(a.i, b.i);
        // Only Div is left. Its result stays single even when it is whole, so 4 / 2 is single 2.
        default: {
          const SingleResult r = int_divide(a.i, b.i);
          return {Number::single(r.value), r.status};
        }
      }
    case ValueType::Single: {
      // Integers convert exactly; a single stays as it is.
      const Single x = to_single(a).value, y = to_single(b).value;
      // Indexed by the value of op, so the entries must keep the order of the enumerators: Sub is
      // 1 and picks single_sub.
      static constexpr SingleResult (*kOps[])(Single, Single) = {single_add, single_sub, single_mul,
                                                                 single_div};
      const SingleResult r = kOps[static_cast<int>(op)](x, y);
      return {Number::single(r.value), r.status};
    }
    default: {
      const Double x = to_double(a).value, y = to_double(b).value;
      // Same order as the single table; a change to Op has to be made in both.
      static constexpr DoubleResult (*kOps[])(Double, Double) = {double_add, double_sub, double_mul,
                                                                 double_div};
      const DoubleResult r = kOps[static_cast<int>(op)](x, y);
      return {Number::dbl(r.value), r.status};
    }
  }
}

}  // namespace

NumResult num_add(const Number& a, const Number& b) {
  return apply(Op::Add, a, b);
}
NumResult num_sub(const Number& a, const Number& b) {
  return apply(Op::Sub, a, b);
}
NumResult num_mul(const Number& a, const Number& b) {
  return apply(Op::Mul, a, b);
}
NumResult num_div(const Number& a, const Number& b) {
  return apply(Op::Div, a, b);
}

Res<int> num_compare(const Number& a, const Number& b) {
  if (a.type == ValueType::String || b.type == ValueType::String) {
    return {0, NumStatus::TypeMismatch};
  }
  switch (wider_type(a.type, b.type)) {
    case ValueType::Integer:
      // The two tests give 1 or 0 each, so 3 against 5 is 0 - 1 = -1, with no subtraction of the
      // operands.
      return {(a.i > b.i) - (a.i < b.i)};
    case ValueType::Single:
      return {single_compare(to_single(a).value, to_single(b).value)};
    default:
      return {double_compare(to_double(a).value, to_double(b).value)};
  }
}

}  // namespace tarvic
