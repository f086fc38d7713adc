// What the reader of tokenized text leaves behind it: the constant most recently fetched, and
// the whole reading position that decoded forms record and put back (TextPtr, LastFetch and,
// when a constant was read, the holder), so that after them the text reads on as it would.
#pragma once
#include <cstdint>

#include "values/number.h"

namespace tarvic {

// The numeric constant most recently fetched by next_char.
struct ConstHolder {
  uint8_t code = 0;  // the constant's first byte (0x0B..0x1F)
  ValueType type = ValueType::Integer;
  Number value;        // integers, singles, doubles
  uint16_t word = 0;   // 0x0B/0x0C/0x0E: the 16-bit value; 0x0D: the pointer
  uint16_t after = 0;  // text position just after the constant
};

// A reading position as a decoded form recorded it.
struct TextState {
  uint16_t text_ptr = 0, last_fetch = 0;
  bool has_constant = false;  // the holder was loaded at that point: put it back too
  ConstHolder constant;
};

}  // namespace tarvic
