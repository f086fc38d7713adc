/*
 * Copies the adapter's screen out of the machine's memory into a self-contained frame, from which
 * text_rows writes UTF-8 lines without needing the machine again.
 */
#include "frontend/text_frame.h"

#include "frontend/cp437_table.h"

namespace tarvic::frontend {

namespace {

// The BIOS data area's video fields and the text memory: fixed by the hardware.
constexpr uint32_t kVideoMode = 0x449, kColumns = 0x44A, kPageOffset = 0x44E;
constexpr uint32_t kCursorPositions = 0x450, kCursorType = 0x460, kShownPage = 0x462;
constexpr uint32_t kTextMemory = 0xB8000;
constexpr uint32_t kTextMemorySize = 0x4000;  // 16 KB: the adapter's memory wraps there

}  // namespace

TextFrame capture_text_frame(const platform::Memory& mem) {
  TextFrame f;
  f.mode = mem.byte(kVideoMode);
  f.text = f.mode <= 3 || f.mode == 7;
  // Anything but 40 counts as 80, so the column index stays within a row of cells whatever a
  // program has stored here.
  f.columns = mem.word(kColumns) == 40 ? 40 : 80;
  const uint16_t page_offset = mem.word(kPageOffset);
  for (int r = 0; r < TextFrame::kRows; ++r) {
    for (int c = 0; c < f.columns; ++c) {
      // Two bytes a cell from the start of the page: with offset 0x1000 and 80 columns, row 1
      // column 2 is at 0x10A4.
      uint32_t off = (page_offset + 2u * (r * f.columns + c)) % kTextMemorySize;
      f.cells[r][c] = Cell{mem.byte(kTextMemory + off), mem.byte(kTextMemory + off + 1)};
    }
  }
  // Each of the eight pages has its own cursor, column byte first: page 3 reads 0x456 and 0x457.
  const uint8_t page = mem.byte(kShownPage) & 7;
  f.cursor_column = mem.byte(kCursorPositions + 2 * page);
  f.cursor_row = mem.byte(kCursorPositions + 2 * page + 1);
  f.cursor_end = mem.byte(kCursorType);
  f.cursor_start = mem.byte(kCursorType + 1);
  return f;
}

std::string text_rows(const TextFrame& frame) {
  std::string out;
  for (int r = 0; r < TextFrame::kRows; ++r) {
    std::string row;
    size_t kept = 0;  // the row's length without its trailing blanks
    for (int c = 0; frame.text && c < frame.columns; ++c) {
      uint8_t ch = frame.cells[r][c].ch;
      if (ch == 0 || ch == 0xFF || ch == ' ') {
        row.push_back(' ');
        continue;
      }
      append_utf8(row, cp437_glyph(ch));
      // Counted in bytes, since one glyph can take several in UTF-8.
      kept = row.size();
    }
    row.resize(kept);
    out += row;
    out.push_back('\n');
  }
  return out;
}

}  // namespace tarvic::frontend
