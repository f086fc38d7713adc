// Number <-> text: the one scanner (tokenizer, READ, INPUT, VAL) and the formatters (PRINT,
// STR$, WRITE, PRINT USING, HEX$, OCT$). All pure: the caller reports overflow (message or
// error) as its context demands.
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
  bool overflow = false;   // an overflow happened (see below)
  bool bad_octal = false;  // an 8 or 9 met inside an octal constant (ends the constant)
  bool radix = false;      // the text was a &H / &O / & constant
};

// Scans a decimal number (or a radix constant when the first significant byte is '&') from at
// most `avail` bytes. Blanks, tabs and line feeds are skipped anywhere in the number.
//
// A decimal overflow is soft: the value is what the arithmetic left (the largest magnitude of
// its type as a rule), and the caller prints "Overflow" or raises error 6 under ON ERROR.
// A radix overflow (a fifth hex digit, an octal digit pushing a bit out of 16) stops the scan
// with the value accumulated so far: error 6 outside INPUT, the message during INPUT. A bad
// octal digit is error 2 outside INPUT and ends the number during INPUT.
ScanResult scan_number(const uint8_t* p, size_t avail, ScanMode mode = ScanMode::Normal);
// The same from the '&' on; always an Integer holding the 16-bit pattern (&HFFFF is -1).
ScanResult scan_radix_constant(const uint8_t* p, size_t avail);

// Free format: a sign position ('-' or blank) followed by the digits, e.g. " 1", "-1.5",
// " 1E+07", " .3333333". Singles show 7 significant digits, doubles 16.
std::string format_free(const Number& n);

// One numeric field of PRINT USING.
struct UsingField {
  uint8_t before = 0;  // positions before the point, sign and currency positions included
  uint8_t after = 0;   // positions after it, counting the point itself; 0: no point
  uint8_t flags = 0x80;
};

enum UsingFlag : uint8_t {
  kUsingFieldMode = 0x80,     // always set by PRINT USING
  kUsingCommas = 0x40,        // a comma between groups of three integer digits
  kUsingAsteriskFill = 0x20,  // fill leading positions with '*'
  kUsingCurrency = 0x10,      // the currency character just before the first digit
  kUsingPlusSign = 0x08,      // '+' for non-negative numbers (else a blank)
  kUsingTrailingSign = 0x04,  // the sign after the number
  kUsingExponent = 0x01,      // exponential format
};

// The text of one field; before + after must be below 25 (PRINT USING checks). `currency` is
// the workspace's currency character ('$', or the backslash for some countries).
std::string format_field(const Number& n, const UsingField& field, char currency);
// The same text into `out`, which has room for kFieldTextCapacity bytes; returns its length.
inline constexpr size_t kFieldTextCapacity = 2048;
size_t format_field_to(const Number& n, const UsingField& field, char currency, char* out);

// HEX$ and OCT$ digits of a 16-bit pattern, leading zeros dropped ("0" for zero).
std::string format_hex(uint16_t v);
std::string format_octal(uint16_t v);

}  // namespace tarvic
