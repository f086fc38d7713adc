// Number <-> text: the one scanner (tokenizer, READ, INPUT, VAL) and the free-format printer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "values/number.h"

namespace tarvic {

enum class ScanMode : uint8_t {
  Normal,  // start as integer, widen to single/double as digits demand
  Double,  // accumulate in double from the start (INPUT/READ into a double, VAL)
};

struct ScanResult {
  Number value;
  size_t length = 0;       // bytes consumed, including blanks skipped between and after digits
  bool overflow = false;   // an overflow happened: value holds the largest magnitude of its type
  bool bad_octal = false;  // an 8 or 9 met inside an octal constant (ends the constant)
};

// Scans a decimal number (or a radix constant when p[0] is '&') from at most `avail` bytes.
// Pure: the caller reports overflow (message or error) as its context demands.
ScanResult scan_number(const uint8_t* p, size_t avail, ScanMode mode = ScanMode::Normal);

// Free format: a sign position ('-' or blank) followed by the digits, e.g. " 1", "-1.5",
// " 1E+07", " .3333333".
std::string format_free(const Number& n);

}  // namespace tarvic
