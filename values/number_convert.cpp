// Conversions, INT/FIX/SGN/ABS and negation on the stored formats, and the storage bytes.
#include "values/number_convert.h"

#include <bit>

#include "values/arith_double.h"
#include "values/arith_integer.h"
#include "values/arith_single.h"

namespace tarvic {

// Passes through single without loss, since an int16_t needs at most 16 of a single's 24 mantissa
// bits and widening only appends zero bits.
Double int_to_double(int16_t v) {
  return single_to_double(int_to_single(v));
}

SingleResult double_to_single(Double d) {
  // Any exponent-0 value counts as zero whatever its other bits, so the result is a fresh all-zero
  // single.
  if (is_zero(d)) return {};
  uint32_t m = static_cast<uint32_t>(mantissa(d) >> 32);
  unsigned e = exponent(d);
  // Bit 31 is the highest bit cut off, worth half a unit of the kept mantissa. Adding to the
  // magnitude rounds both signs away from zero.
  if (d.bits & 0x80000000u) {
    // A mantissa of 0xFFFFFF carries to 0x1000000, which is halved to 0x800000 with the exponent
    // one higher.
    if (++m >> 24) {
      m >>= 1;
      if (++e > 255) return {single_largest(is_negative(d)), NumStatus::Overflow};
    }
  }
  return {make_single(is_negative(d), e, m)};
}

IntResult single_to_int(Single s) {
  const unsigned e = exponent(s);
  if (e < 128) return {0};                          // below 0.5, zero included
  if (e > 144) return {0, NumStatus::IntOverflow};  // 2^16 or more
  // The value is M * 2^(e-152), so shift counts the fraction bits, 8 to 24 here. Adding half a
  // unit first rounds the magnitude: 2.5 has e = 130 and M = 0xA00000, shift is 22, and 0xC00000
  // >> 22 gives 3.
  const unsigned shift = 152 - e;
  const uint32_t rounded = (mantissa(s) + (1u << (shift - 1))) >> shift;
  if (is_negative(s)) {
    // The negative side reaches one further, so -32768 passes while -32768.5 rounds to 32769 and
    // fails.
    if (rounded > 32768) return {0, NumStatus::IntOverflow};
    return {static_cast<int16_t>(-static_cast<int32_t>(rounded))};
  }
  if (rounded > 32767) return {0, NumStatus::IntOverflow};
  return {static_cast<int16_t>(rounded)};
}

IntResult double_to_int(Double d) {
  // The high word has a single's layout, so this truncates. Using double_to_single instead would
  // round twice: a double just under 2.5 could become 2.5 and then 3, where this gives 2.
  return single_to_int(Single{static_cast<uint32_t>(d.bits >> 32)});
}

IntResult to_int(const Number& n) {
  switch (n.type) {
    case ValueType::Integer:
      return {n.i};
    case ValueType::Single:
      return single_to_int(n.s);
    case ValueType::Double:
      return double_to_int(n.d);
    default:
      return {0, NumStatus::TypeMismatch};
  }
}

SingleResult convert_to_single(const Number& n) {
  switch (n.type) {
    case ValueType::Integer:
      return {int_to_single(n.i)};
    case ValueType::Single:
      return {n.s};
    case ValueType::Double:
      return double_to_single(n.d);
    default:
      return {Single{}, NumStatus::TypeMismatch};
  }
}

DoubleResult to_double(const Number& n) {
  switch (n.type) {
    case ValueType::Integer:
      return {int_to_double(n.i)};
    case ValueType::Single:
      return {single_to_double(n.s)};
    case ValueType::Double:
      return {n.d};
    default:
      return {Double{}, NumStatus::TypeMismatch};
  }
}

IntResult to_address_int(const Number& n) {
  constexpr Single k32768{0x90000000u}, k65536{0x91000000u};
  if (n.type == ValueType::Single && single_compare(n.s, k32768) >= 0 &&
      single_compare(n.s, k65536) < 0) {
    // 40000 becomes -25536, the int16_t with the same 16-bit pattern. Subtracting before rounding
    // also lets 65535.7 come out as 0 instead of overflowing.
    return single_to_int(single_sub(n.s, k65536).value);
  }
  if (n.type == ValueType::Double) {
    const Double d32768 = single_to_double(k32768), d65536 = single_to_double(k65536);
    if (double_compare(n.d, d32768) >= 0 && double_compare(n.d, d65536) < 0) {
      return double_to_int(double_sub(n.d, d65536).value);
    }
  }
  return to_int(n);
}

NumResult coerce_to_type(const Number& n, ValueType wanted) {
  // Fails when exactly one side is a String; String to String reaches the default below and
  // returns n unchanged.
  if ((n.type == ValueType::String) != (wanted == ValueType::String)) {
    return {n, NumStatus::TypeMismatch};
  }
  switch (wanted) {
    case ValueType::Integer: {
      const IntResult r = to_int(n);
      return {Number::integer(r.value), r.status};
    }
    case ValueType::Single: {
      const SingleResult r = to_single(n);
      return {Number::single(r.value), r.status};
    }
    case ValueType::Double: {
      const DoubleResult r = to_double(n);
      return {Number::dbl(r.value), r.status};
    }
    default:
      return {n};
  }
}

namespace {

// INT and FIX on a mantissa of `bits` bits whose value is m * 2^(e - 128 - bits).
template <class T, class M, int kBits, class Make>
T integral_part(T x, bool toward_minus_infinity, M m, Make make) {
  unsigned e = exponent(x);
  // From this exponent up the lowest mantissa bit is worth at least 1, so there is no fraction to
  // remove.
  if (e == 0 || e >= 128 + kBits) return x;
  const bool negative = is_negative(x);
  if (e <= 128) {  // below 1 in magnitude
    // INT of a negative fraction is -1, built as exponent 129 with only the top mantissa bit set;
    // the other cases give an all-zero value.
    return negative && toward_minus_infinity ? make(true, 129u, M{1} << (kBits - 1)) : T{};
  }
  const unsigned shift = 128 + kBits - e;
  const M fraction = (M{1} << shift) - 1;
  // Whole numbers must leave here, or the step below would turn INT(-3) into -4.
  if ((m & fraction) == 0) return x;
  m &= ~fraction;
  if (negative && toward_minus_infinity) {
    // The mantissa is a magnitude, so clearing the fraction moved toward zero; one more unit moves
    // a negative value down. For -2.5, 0xA00000 is cut to 0x800000 and then raised to 0xC00000,
    // which is -3.
    m += M{1} << shift;
    // The step can carry out of the mantissa: -3.5 goes from 0xC00000 to 0x1000000, renormalized
    // to 0x800000 with e = 131, which is -4. The exponent stays far below 255, because e started
    // under 128 + kBits.
    if (m >> kBits) {
      m >>= 1;
      ++e;
    }
  }
  return make(negative, e, m);
}

}  // namespace

Single single_int(Single s) {
  return integral_part<Single, uint32_t, 24>(s, true, mantissa(s), make_single);
}
Single single_fix(Single s) {
  return integral_part<Single, uint32_t, 24>(s, false, mantissa(s), make_single);
}
Double double_int(Double d) {
  return integral_part<Double, uint64_t, 56>(d, true, mantissa(d), make_double);
}
Double double_fix(Double d) {
  return integral_part<Double, uint64_t, 56>(d, false, mantissa(d), make_double);
}

Number num_int(const Number& n) {
  switch (n.type) {
    case ValueType::Single:
      return Number::single(single_int(n.s));
    case ValueType::Double:
      return Number::dbl(double_int(n.d));
    default:
      return n;
  }
}

Number num_fix(const Number& n) {
  switch (n.type) {
    case ValueType::Single:
      return Number::single(single_fix(n.s));
    case ValueType::Double:
      return Number::dbl(double_fix(n.d));
    default:
      return n;
  }
}

Number num_abs(const Number& n) {
  switch (n.type) {
    case ValueType::Integer:
      // The result's type can differ from the argument's, so callers must read it again before
      // using the value.
      return n.i < 0 ? int_negate(n.i) : n;
    case ValueType::Single:
      return Number::single(single_abs(n.s));
    case ValueType::Double:
      return Number::dbl(double_abs(n.d));
    default:
      return n;
  }
}

Number num_negate(const Number& n) {
  switch (n.type) {
    case ValueType::Integer:
      return int_negate(n.i);
    case ValueType::Single:
      return Number::single(single_negate(n.s));
    case ValueType::Double:
      return Number::dbl(double_negate(n.d));
    default:
      return n;
  }
}

size_t store_number(const Number& n, uint8_t* out) {
  uint64_t bits;
  switch (n.type) {
    case ValueType::Integer:
      bits = static_cast<uint16_t>(n.i);
      break;
    case ValueType::Single:
      bits = n.s.bits;
      break;
    case ValueType::Double:
      bits = n.d.bits;
      break;
    default:
      return 0;
  }
  const size_t length = static_cast<size_t>(n.type);
  // Shifting fixes the byte order whatever the host's: integer 258 is stored as 2, 1. The caller's
  // buffer must hold the type's full length, up to 8 bytes.
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
  return length;
}

Number load_number(ValueType type, const uint8_t* bytes) {
  // String's code is 3, but it has no numeric bytes, so nothing is read and the result is integer
  // 0.
  const size_t length = type == ValueType::String ? 0 : static_cast<size_t>(type);
  uint64_t bits = 0;
  for (size_t i = 0; i < length; ++i) bits |= uint64_t{bytes[i]} << (8 * i);
  switch (type) {
    case ValueType::Integer:
      // Narrowing to 16 bits restores the sign: bytes FF FF load as 65535 and become -1.
      return Number::integer(static_cast<int16_t>(bits));
    case ValueType::Single:
      return Number::single(Single{static_cast<uint32_t>(bits)});
    case ValueType::Double:
      return Number::dbl(Double{bits});
    default:
      return Number{};
  }
}

NumResult cv_number(ValueType type, const uint8_t* bytes, size_t length) {
  if (type == ValueType::String) return {Number{}, NumStatus::TypeMismatch};
  // Must precede load_number, which takes no length and reads as many bytes as the type code says.
  if (length < static_cast<size_t>(type)) return {Number{}, NumStatus::IllegalFunctionCall};
  return {load_number(type, bytes)};
}

}  // namespace tarvic
