// The tokenizer: typed text to tokenized text in the direct-mode line buffer.
#pragma once
#include <cstdint>

#include "core/interp.h"

namespace tarvic {

// Output capacity: storing the 315th byte is a line buffer overflow.
inline constexpr uint16_t kTokenizedCapacity = fixed::kDirectBufferSize;

struct TokenizedLine {
  uint16_t text_ptr;       // fixed::kDirectColon, the ":" before the buffer: start next_char here
  uint16_t record_length;  // bytes produced + 5, the size of the LineRecord that would hold them
};

// Tokenizes the NUL-terminated text at src into the buffer at fixed::kDirectBuffer, followed
// by three 0 bytes (end of line, then an empty link). Raises error 23 "Line buffer overflow"
// (the buffer is then left empty), error 6 for a radix constant with too many digits and
// error 2 for an 8 or 9 in an octal constant. A decimal number that overflows is stored as
// the largest value of its type and reported through report_soft_overflow.
TokenizedLine tokenize_line(Interp& in, const uint8_t* src);

}  // namespace tarvic
