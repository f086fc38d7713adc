// Conversions between the numeric types, the BASIC functions CINT CSNG CDBL INT FIX SGN ABS,
// negation, and the storage bytes behind CVI/CVS/CVD and MKI$/MKS$/MKD$.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "values/number.h"

namespace tarvic {

// Exact conversions.
// |v| < 2^24. Inline: mixed integer and single arithmetic converts at every operation.
constexpr Single int_to_single_wide(int32_t v) {
  if (v == 0) return {};
  const uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  const int len = std::bit_width(magnitude);
  return make_single(v < 0, static_cast<unsigned>(128 + len), magnitude << (24 - len));
}
constexpr Single int_to_single(int16_t v) {
  return int_to_single_wide(v);
}
Double int_to_double(int16_t v);
constexpr Double single_to_double(Single s) {
  return Double{uint64_t{s.bits} << 32};
}

// Rounds on the 32 bits below the single mantissa, an exact half away from zero. A carry out
// of the largest double gives Overflow.
SingleResult double_to_single(Double d);

// CINT: below 0.5 in magnitude 0, else rounded half away from zero; outside -32768..32767
// IntOverflow (error 6, raised at once). A double is judged by its high four bytes.
IntResult single_to_int(Single s);
IntResult double_to_int(Double d);

// The same on any Number; a String gives TypeMismatch.
IntResult to_int(const Number& n);
// A single comes back as it is, inline: the math functions' arguments and ^'s operands are
// nearly always singles already.
SingleResult convert_to_single(const Number& n);
inline SingleResult to_single(const Number& n) {
  if (n.type == ValueType::Single) return {n.s};
  return convert_to_single(n);
}
DoubleResult to_double(const Number& n);
// For addresses and 16-bit patterns: 32768 <= x < 65536 has 65536 taken off first.
IntResult to_address_int(const Number& n);
// To the wanted type; a String is accepted only when a String is wanted (else TypeMismatch).
NumResult coerce_to_type(const Number& n, ValueType wanted);

// INT and FIX keep the type; magnitudes of 2^23 (single) or 2^55 (double) and more are
// integral already. A zero result has all bytes 0.
Single single_int(Single s);
Single single_fix(Single s);
Double double_int(Double d);
Double double_fix(Double d);

// The BASIC functions on a numeric Number (precondition: not a String).
Number num_int(const Number& n);
Number num_fix(const Number& n);
// SGN, inline: FOR reads its step's sign with it.
inline int16_t num_sign(const Number& n) {
  switch (n.type) {
    case ValueType::Integer:
      return static_cast<int16_t>((n.i > 0) - (n.i < 0));
    case ValueType::Single:
      return is_zero(n.s) ? 0 : is_negative(n.s) ? -1 : 1;
    case ValueType::Double:
      return is_zero(n.d) ? 0 : is_negative(n.d) ? -1 : 1;
    default:
      return 0;
  }
}
Number num_abs(const Number& n);     // ABS(-32768%) is single 32768
Number num_negate(const Number& n);  // -(-32768%) is single 32768

// Storage bytes, lowest first: 2, 4 or 8 of them by the type (a String has none).
size_t store_number(const Number& n, uint8_t* out);
Number load_number(ValueType type, const uint8_t* bytes);
// CVI/CVS/CVD: the first 2, 4 or 8 of `length` bytes; fewer give IllegalFunctionCall (error 5).
NumResult cv_number(ValueType type, const uint8_t* bytes, size_t length);

}  // namespace tarvic
