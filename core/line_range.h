// The line range of LIST, LLIST and DELETE: [first][-[last]], where "." stands for DotLine.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

// A number beyond every line: the open end of a range.
inline constexpr uint16_t kBeyondLastLine = 65530;

struct LineRange {
  uint16_t first = 0;
  uint16_t last = kBeyondLastLine;
  uint16_t rec = 0;  // the first LineRecord numbered at least `first` (or the end mark)
};

// A line number or "." at the current character; nothing reads as 0. A pointer-form
// reference gives the number of the line it points to.
uint16_t read_line_or_dot(Interp& in);

// The same without ".": digits or a reference only (the steps of RENUM and AUTO).
uint16_t read_line_number_only(Interp& in);

// Reads nothing, n, n-, -m or n-m from the current character. Only the end of the statement
// or a "," may follow (else error 2); TextPtr is left on it.
LineRange read_line_range(Interp& in);

}  // namespace tarvic
