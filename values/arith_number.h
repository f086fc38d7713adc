// Arithmetic on Numbers of any numeric types, as the operators need it: two different types
// are both converted to the higher one (double over single over integer) and that type's
// operation is used. A String operand gives TypeMismatch.
#pragma once
#include "values/number.h"

namespace tarvic {

NumResult num_add(const Number& a, const Number& b);
NumResult num_sub(const Number& a, const Number& b);
NumResult num_mul(const Number& a, const Number& b);
NumResult num_div(const Number& a, const Number& b);  // integer / integer gives a single
// -1, 0 or +1 in the sense of a - b.
Res<int> num_compare(const Number& a, const Number& b);

// The higher of two numeric types.
constexpr ValueType wider_type(ValueType a, ValueType b) {
  if (a == ValueType::Double || b == ValueType::Double) return ValueType::Double;
  if (a == ValueType::Single || b == ValueType::Single) return ValueType::Single;
  return ValueType::Integer;
}

}  // namespace tarvic
