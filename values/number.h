// The three numeric types and their storage formats. The bytes are a file format (variables,
// random-file records through MKS$/CVS, memory images, tokenized constants): never change them.
//
// Every arithmetic routine in values/ is pure: it returns its result together with a NumStatus
// and never raises. The evaluator turns a status into what the user sees:
//   Overflow, DivisionByZero  soft: the value already is the largest magnitude of the result's
//                             type with the right sign; print "Overflow" / "Division by zero"
//                             (or raise error 6 / 11 under ON ERROR) and go on with it.
//   IntOverflow               hard error 6 "Overflow" (CINT out of range, integer - -32768).
//   IllegalFunctionCall       error 5 (negative base with a fractional exponent, short CVS).
//   TypeMismatch              error 13 (a string handed to a numeric operation).
//   NeedsExpLog               only from ^: the result must come from EXP(y * LOG(|x|)).
#pragma once
#include <cstdint>

namespace tarvic {

// A value's type code is also its storage length in bytes.
enum class ValueType : uint8_t { Integer = 2, String = 3, Single = 4, Double = 8 };

// Single: the four stored bytes read as a little-endian word. Byte 3 (bits 31..24) is the
// exponent biased by 128 (0 means zero), bit 23 the sign, bits 22..0 the mantissa below its
// hidden leading 1. With M the 24-bit mantissa including that 1, the value is M * 2^(e-152).
struct Single {
  uint32_t bits = 0;
  friend bool operator==(Single, Single) = default;
};

// Double: the eight stored bytes read as a little-endian word. Byte 7 is the exponent, bit 55
// the sign, bits 54..0 the mantissa below its hidden leading 1. Value M * 2^(e-184), M 56 bits.
struct Double {
  uint64_t bits = 0;
  friend bool operator==(Double, Double) = default;
};

// A number with its type, as the evaluator passes it around.
struct Number {
  ValueType type = ValueType::Integer;
  union {
    int16_t i;
    Single s;
    Double d;
  };
  Number() : i(0) {}
  static Number integer(int16_t v) {
    Number n;
    n.type = ValueType::Integer;
    n.i = v;
    return n;
  }
  static Number single(Single v) {
    Number n;
    n.type = ValueType::Single;
    n.s = v;
    return n;
  }
  static Number dbl(Double v) {
    Number n;
    n.type = ValueType::Double;
    n.d = v;
    return n;
  }
};

enum class NumStatus : uint8_t {
  Ok,
  Overflow,             // soft, error 6 when trapped
  DivisionByZero,       // soft, error 11 when trapped
  IntOverflow,          // error 6 at once
  IllegalFunctionCall,  // error 5
  TypeMismatch,         // error 13
  NeedsExpLog,          // ^ must be finished through EXP and LOG
};

// Overflow and DivisionByZero leave a usable value; every other failure has none.
constexpr bool is_soft(NumStatus s) {
  return s == NumStatus::Ok || s == NumStatus::Overflow || s == NumStatus::DivisionByZero;
}

template <class T>
struct Res {
  T value{};
  NumStatus status = NumStatus::Ok;
};
using SingleResult = Res<Single>;
using DoubleResult = Res<Double>;
using IntResult = Res<int16_t>;
using NumResult = Res<Number>;

// ---- Field access -------------------------------------------------------------------------

constexpr unsigned exponent(Single s) {
  return s.bits >> 24;
}
constexpr unsigned exponent(Double d) {
  return static_cast<unsigned>(d.bits >> 56);
}
constexpr bool is_zero(Single s) {
  return exponent(s) == 0;
}
constexpr bool is_zero(Double d) {
  return exponent(d) == 0;
}
// A zero's sign bit does not count: any exponent-0 value is zero.
constexpr bool is_negative(Single s) {
  return !is_zero(s) && (s.bits & 0x800000u);
}
constexpr bool is_negative(Double d) {
  return !is_zero(d) && (d.bits & (1ull << 55));
}
// Full mantissa with the hidden leading 1 restored (24 or 56 bits).
constexpr uint32_t mantissa(Single s) {
  return (s.bits & 0x7FFFFFu) | 0x800000u;
}
constexpr uint64_t mantissa(Double d) {
  return (d.bits & ((1ull << 55) - 1)) | (1ull << 55);
}

// m must have its top bit (bit 23 / bit 55) set; e in 1..255.
constexpr Single make_single(bool negative, unsigned e, uint32_t m) {
  return Single{(uint32_t{e} << 24) | (negative ? 0x800000u : 0u) | (m & 0x7FFFFFu)};
}
constexpr Double make_double(bool negative, unsigned e, uint64_t m) {
  return Double{(uint64_t{e} << 56) | (negative ? (1ull << 55) : 0) | (m & ((1ull << 55) - 1))};
}

// The largest magnitude of each type: the designed result of overflow and division by zero.
constexpr Single single_largest(bool negative) {
  return make_single(negative, 255, 0xFFFFFF);
}
constexpr Double double_largest(bool negative) {
  return make_double(negative, 255, (1ull << 56) - 1);
}

inline constexpr Single kSingleOne{0x81000000u};
inline constexpr Double kDoubleOne{0x8100000000000000ull};

}  // namespace tarvic
