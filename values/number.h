// The three numeric types and their storage formats. The bytes are a file format (variables,
// random-file records through MKS$/CVS, memory images, tokenized constants): never change them.
#pragma once
#include <cstdint>

namespace tarvic {

// A value's type code is also its storage length in bytes.
enum class ValueType : uint8_t { Integer = 2, String = 3, Single = 4, Double = 8 };

// Single: the four stored bytes read as a little-endian word. Byte 3 (bits 31..24) is the
// exponent biased by 128 (0 means zero), bit 23 the sign, bits 22..0 the mantissa below its
// hidden leading 1.
struct Single {
  uint32_t bits = 0;
  friend bool operator==(Single, Single) = default;
};

// Double: the eight stored bytes read as a little-endian word. Byte 7 is the exponent, bit 55
// the sign, bits 54..0 the mantissa below its hidden leading 1.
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
  static Number integer(int16_t v) { Number n; n.type = ValueType::Integer; n.i = v; return n; }
  static Number single(Single v) { Number n; n.type = ValueType::Single; n.s = v; return n; }
  static Number dbl(Double v) { Number n; n.type = ValueType::Double; n.d = v; return n; }
};

}  // namespace tarvic
