// The detokenizer: one line's tokenized text back to the text LIST shows and the screen
// editor edits.
#pragma once
#include <cstdint>
#include <string>

#include "core/interp.h"

namespace tarvic {

// The longest listed line; characters beyond it are dropped silently.
inline constexpr uint16_t kListedLineMax = 255;

struct DetokenizedLine {
  uint16_t length = 0;        // characters in the console line buffer (NUL after them)
  int16_t error_column = -1;  // output column at which Interp::ErrorPosition was met, or -1
  uint16_t end = 0;           // position of the end-of-line byte that ended the text
};

// Writes the readable form of the text at `text` (ended by its 0 byte) into the console line
// buffer at fixed::kConsoleBuffer.
DetokenizedLine detokenize_line(Interp& in, uint16_t text);

// The console line buffer's text as detokenize_line left it.
std::string listed_text(const Interp& in, const DetokenizedLine& line);

}  // namespace tarvic
