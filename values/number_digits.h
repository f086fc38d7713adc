// The decimal digits every number-to-text conversion is cut from (values/number_format.cpp):
// a positive value scaled by a power of ten to exactly 7 (single) or 16 (double) digits.
#pragma once
#include <cstdint>
#include <string_view>

#include "values/number.h"

namespace tarvic {

// value = digits * 10^exponent, with exactly `precision` digits (or "0" for zero).
struct DecimalDigits {
  char text[20] = {};
  uint8_t length = 0;
  int exponent = 0;
  std::string_view digits() const { return {text, length}; }
};

// The digits of a positive double (a single widened exactly, for precision 7): one scaling
// in double precision, then rounding half up.
DecimalDigits decimal_digits(Double magnitude, int precision);
// The same through the general steps alone; decimal_digits takes exact integer steps for most
// singles and must give the same digits (tests/values/number_digits_test.cpp, and
// bench/format_sweep, which tries every single).
DecimalDigits decimal_digits_general(Double magnitude, int precision);

}  // namespace tarvic
