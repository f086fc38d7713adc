// What the adapter shows, taken from the machine's memory: the mode and the cursor from the
// BIOS data area, the cells of the shown page from the text memory at B800:0000. Front ends
// draw it; --dump-screen writes its rows out.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/memory.h"

namespace tarvic::frontend {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
  bool operator==(const Cell&) const = default;
};

struct TextFrame {
  static constexpr int kRows = 25, kMaxColumns = 80;
  uint8_t mode = 3;
  uint8_t columns = 80;  // 40 or 80
  bool text = true;      // a text mode (0-3, 7); in the others the cells mean nothing
  std::array<std::array<Cell, kMaxColumns>, kRows> cells{};
  uint8_t cursor_row = 0, cursor_column = 0;  // 0-based
  uint8_t cursor_start = 6, cursor_end = 7;   // scan lines; start bit 5 hides the cursor
  bool cursor_visible() const { return (cursor_start & 0x20) == 0; }
};

TextFrame capture_text_frame(const platform::Memory& mem);

// The 25 rows as text, one line each ending in LF, in UTF-8 with the characters' pictures;
// character codes 0 and 255 show as blanks and each row's trailing blanks are trimmed. In a
// graphics mode the rows are empty: its text is pixels.
std::string text_rows(const TextFrame& frame);

}  // namespace tarvic::frontend
