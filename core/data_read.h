// DATA, READ and RESTORE: the DATA pointer, the search for the next DATA statement, and the
// reading of one item into a variable.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;
struct VarRef;

// Where READ takes its next item: on the "," before it or on the end of a DATA statement, or
// on the end-of-line byte before the line where the search for DATA starts.
struct DataState {
  uint16_t DataPtr = 0;
  uint16_t DataLine = 0;  // the line of the DATA statement being read
};

// Back to the start of the program (part of every clear).
void reset_data_pointer(Interp& in);

// Reads one item at p (blanks first) into target and returns the position after it, on the
// next significant byte. A string is quoted (up to the next quote or the line end) or runs to
// the next ",", ":" or line end without its trailing blanks; a number goes through the number
// scanner (no digits give 0). `bad_end` tells whether something other than ",", ":" or the line
// end follows the item.
uint16_t read_item(Interp& in, const VarRef& target, uint16_t p, bool& bad_end);

void stmt_read(Interp& in);
void stmt_restore(Interp& in);

}  // namespace tarvic
