/*
 * Carries out the display services purely by reading and writing the machine's memory: the object
 * holds no screen state of its own beyond its reference to that memory. A mode set writes the
 * column count and page length, and every later cell address, window clamp and cursor run is
 * worked out from those two words, so it has to come first; the constructor sees to that.
 * Scrolling addresses cells from the page-offset word, while the character services start from a
 * given page's cursor.
 */
#include "platform/video.h"

#include <algorithm>

namespace tarvic::platform {

namespace {

// The CGA/MDA modes 0-7: columns, display-memory length, mode-control register value.
struct ModeRecord {
  uint8_t columns;
  uint16_t length;
  uint8_t mode_control;
};
constexpr ModeRecord kModes[8] = {
    {40, 0x0800, 0x2C}, {40, 0x0800, 0x28}, {80, 0x1000, 0x2D}, {80, 0x1000, 0x29},
    {40, 0x4000, 0x2A}, {40, 0x4000, 0x2E}, {80, 0x4000, 0x1E}, {80, 0x4000, 0x29},
};
constexpr uint8_t kBlankAttr = 0x07;
constexpr uint32_t kTextBase = Memory::linear(Video::kTextSegment, 0);
constexpr uint32_t kTextSize = 0x4000;  // the adapter's 16 KB

}  // namespace

void Video::set_mode(uint8_t mode, bool clear) {
  if (mode > 7) return;  // the display processor's modes are not the BIOS's
  const ModeRecord& r = kModes[mode];
  mem_.set_byte(bda::kVideoMode, mode);
  mem_.set_word(bda::kCrtcPort, mode == 7 ? 0x3B4 : 0x3D4);
  mem_.set_word(bda::kColumns, r.columns);
  mem_.set_word(bda::kPageLength, r.length);
  mem_.set_word(bda::kPageOffset, 0);
  mem_.set_byte(bda::kActivePage, 0);
  mem_.set_byte(bda::kModeControl, r.mode_control);
  mem_.set_byte(bda::kPalette, mode == 6 ? 0x3F : 0x30);
  for (uint32_t i = 0; i < 16; ++i) mem_.set_byte(bda::kCursorPos + i, 0);
  if (clear) {
    // Clearing covers the whole 16 KB, so all pages are blanked, not just the shown one; graphics
    // modes get zero bytes because a blank's character code would show as dots.
    bool text = mode <= 3 || mode == 7;
    for (uint32_t at = 0; at < kTextSize; at += 2) {
      put(kTextBase + at, text ? TextCell{' ', kBlankAttr} : TextCell{0, 0});
    }
  }
}

void Video::set_cursor_type(uint8_t start, uint8_t end) {
  mem_.set_byte(bda::kCursorType, end);
  mem_.set_byte(bda::kCursorType + 1, start);
}

void Video::set_cursor_position(uint8_t page, uint8_t row, uint8_t column) {
  if (page > 7) return;
  mem_.set_byte(bda::kCursorPos + page * 2u, column);
  mem_.set_byte(bda::kCursorPos + page * 2u + 1, row);
}

CursorPos Video::cursor_position(uint8_t page) const {
  if (page > 7) return {};
  return CursorPos{mem_.byte(bda::kCursorPos + page * 2u + 1),
                   mem_.byte(bda::kCursorPos + page * 2u)};
}

void Video::select_page(uint8_t page) {
  mem_.set_byte(bda::kActivePage, page);
  set_page_offset(static_cast<uint16_t>(page * page_length()));
}

// The remainder keeps an address inside the 16 KB, so an offset past the end wraps to the start.
// At 80 columns, page 1, row 2, column 3 gives 0x1000 + 163 * 2 = 0x1146.
uint32_t Video::offset_address(uint16_t page_off, uint8_t row, uint8_t column) const {
  uint32_t off = page_off + (uint32_t{row} * columns() + column) * 2u;
  return kTextBase + off % kTextSize;
}

uint32_t Video::cell_address(uint8_t page, uint8_t row, uint8_t column) const {
  return offset_address(static_cast<uint16_t>(page * page_length()), row, column);
}

TextCell Video::cell(uint8_t page, uint8_t row, uint8_t column) const {
  return get(cell_address(page, row, column));
}

// Only the far corner is pulled in; a top or left beyond the screen then fails the final
// comparison. Zero columns must return early, or cols - 1 would wrap to 255.
bool Video::clamp(uint8_t& top, uint8_t& left, uint8_t& bottom, uint8_t& right) const {
  uint8_t cols = columns();
  if (cols == 0) return false;
  bottom = std::min<uint8_t>(bottom, kRows - 1);
  right = std::min<uint8_t>(right, static_cast<uint8_t>(cols - 1));
  return top <= bottom && left <= right;
}

void Video::scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                      uint8_t right) {
  if (!clamp(top, left, bottom, right)) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  uint16_t po = page_offset();
  // Going downwards reads each source row before it is overwritten. With rows 5-10 and 2 lines,
  // row 5 takes row 7, and rows 9 and 10 become blank.
  for (int r = top; r <= bottom; ++r) {
    int from = r + lines;
    for (int c = left; c <= right; ++c) {
      uint8_t rr = static_cast<uint8_t>(r), cc = static_cast<uint8_t>(c);
      TextCell v = from <= bottom ? get(offset_address(po, static_cast<uint8_t>(from), cc))
                                  : TextCell{' ', attr};
      put(offset_address(po, rr, cc), v);
    }
  }
}

void Video::scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                        uint8_t right) {
  if (!clamp(top, left, bottom, right)) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  uint16_t po = page_offset();
  // Bottom first, for the same reason in the other direction; r is a signed int so that a window
  // starting at row 0 can end the loop at -1.
  for (int r = bottom; r >= top; --r) {
    int from = r - lines;
    for (int c = left; c <= right; ++c) {
      uint8_t rr = static_cast<uint8_t>(r), cc = static_cast<uint8_t>(c);
      TextCell v = from >= top ? get(offset_address(po, static_cast<uint8_t>(from), cc))
                               : TextCell{' ', attr};
      put(offset_address(po, rr, cc), v);
    }
  }
}

// Treats the page as one run of cells, so writing carries on past a row's end but stops at the
// last row without scrolling. From row 24, column 78 of 80, first is 1998 of 2000 cells, so a
// count of 5 reaches two; a count of 0 reaches none.
template <typename F>
void Video::for_cells(uint8_t page, uint16_t count, F f) {
  uint8_t cols = columns();
  if (cols == 0) return;
  CursorPos p = cursor_position(page);
  uint32_t first = uint32_t{p.row} * cols + p.column;
  uint32_t cells = uint32_t{kRows} * cols;
  for (uint32_t i = first; i < first + count && i < cells; ++i) {
    f(cell_address(page, static_cast<uint8_t>(i / cols), static_cast<uint8_t>(i % cols)));
  }
}

TextCell Video::read_char_attr(uint8_t page) const {
  CursorPos p = cursor_position(page);
  return cell(page, p.row, p.column);
}

void Video::write_char_attr(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count) {
  for_cells(page, count, [&](uint32_t at) { put(at, TextCell{ch, attr}); });
}

void Video::write_char(uint8_t page, uint8_t ch, uint16_t count) {
  for_cells(page, count, [&](uint32_t at) { mem_.set_byte(at, ch); });
}

void Video::set_border(uint8_t colour) {
  uint8_t p = mem_.byte(bda::kPalette);
  // Bits 5-7 survive: 0x30 with colour 4 becomes 0x24.
  mem_.set_byte(bda::kPalette, static_cast<uint8_t>((p & 0xE0) | (colour & 0x1F)));
}

}  // namespace tarvic::platform
