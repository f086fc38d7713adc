// Splitting an INPUT answer into its items. Every item, the first included, is preceded by a
// comma (INPUT puts one in the scratch byte before the line buffer), so an item is read from
// the comma in front of it. Pure: nothing here touches variables.
#pragma once
#include <cstddef>
#include <cstdint>

#include "values/number.h"

namespace tarvic {

struct InputItem {
  // A string item: its characters in the answer.
  size_t start = 0, length = 0;
  // A numeric item.
  Number value;
  bool overflow = false;  // its scan overflowed (the value is what the scan left)
};

// Reads the item for a variable of type `type` from `pos` (on the comma in front of it) and
// leaves `pos` on what follows the item. False when the answer has no item there (no comma),
// a number is followed by anything but a comma or the end, or its scan overflowed, or a quoted
// string is followed by anything but a comma or the end.
//
// Numbers: blanks in front are skipped; the scan accumulates in double precision for integer
// and double variables, with normal typing for single ones; blanks between digits are ignored
// and no digits give 0. Strings: a quoted item runs to the next quote (or the end) and the
// quote is passed; any other item runs to the next comma with trailing blanks removed.
bool scan_input_item(const uint8_t* answer, size_t len, size_t& pos, ValueType type,
                     InputItem& item);

}  // namespace tarvic
