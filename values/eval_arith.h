// The evaluator's side of arithmetic: operand promotion, and the one policy that turns the
// status of a pure arithmetic routine into what the user sees.
#pragma once
#include <cstdint>

#include "values/number.h"
#include "values/value.h"

namespace tarvic {
struct Interp;

// Ok: nothing. Overflow and DivisionByZero are soft: with an ON ERROR handler active they raise
// error 6 or 11; otherwise "Overflow" or "Division by zero" is written on a line of its own and
// execution goes on with the value the routine left (the largest of its type). While a built-in
// function, ^ or a conversion runs (Interp::SuppressOverflowMessage), only its first message is
// written. Every other status raises its error at once (6, 5 or 13).
void report_arith_fault(Interp& in, NumStatus status);

template <class T>
T checked(Interp& in, const Res<T>& r) {
  if (r.status != NumStatus::Ok) report_arith_fault(in, r.status);
  return r.value;
}

// A built-in function, ^ or a number conversion starts: at most one overflow message from here
// until the next operand.
void begin_quiet_arith(Interp& in);

// The numeric operand of a Value: error 13 for a string.
const Number& require_number(const Value& v);

// + - * / on two numbers (both go to the higher of the two types first).
Number arith_binary(Interp& in, uint8_t op_token, const Number& a, const Number& b);
// -1, 0 or 1 in the sense of a - b.
int arith_compare(Interp& in, const Number& a, const Number& b);

// x ^ y in single or double precision. What binary exponentiation cannot do goes through EXP
// and LOG (num_power of the math functions).
Number power_single(Interp& in, Single x, Single y);
Number power_double(Interp& in, Double x, Double y);

// Conversions that raise their errors (13 for a string, 6 out of range).
int16_t value_to_int_slow(Interp& in, const Value& v);
// An integer as is, and a single below 16384 in magnitude rounded inline as single_to_int
// rounds it (half away from zero); the rest through the general conversion.
[[gnu::always_inline]] inline int16_t value_to_int(Interp& in, const Value& v) {
  if (v.type == ValueType::Integer) return v.num.i;
  if (v.type == ValueType::Single) {
    const uint32_t bits = v.num.s.bits, e = bits >> 24;
    if (e < 128) return 0;  // below 0.5, zero included
    if (e <= 142) {
      const uint32_t shift = 152 - e;
      const int32_t r =
          static_cast<int32_t>((((bits & 0x7FFFFFu) | 0x800000u) + (1u << (shift - 1))) >> shift);
      return static_cast<int16_t>(bits & 0x800000u ? -r : r);
    }
  }
  return value_to_int_slow(in, v);
}
uint16_t value_to_address(Interp& in, const Value& v);
Single number_to_single(Interp& in, const Number& n);
// Exact for a number (widening never fails).
Double number_to_double(const Number& n);
Number number_to_type(Interp& in, const Number& n, ValueType t);

inline Value number_value(const Number& n) {
  Value v;
  v.type = n.type;
  v.num = n;
  return v;
}
inline Value int_value(int16_t i) {
  return number_value(Number::integer(i));
}
inline Value string_value(uint16_t desc) {
  Value v;
  v.type = ValueType::String;
  v.desc = desc;
  return v;
}

}  // namespace tarvic
