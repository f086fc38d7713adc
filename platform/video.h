// The video side of the stand-in machine's BIOS: the CGA-style text memory at B800:0000 and
// the interrupt 10h services the text driver calls, with the BIOS data area's video fields
// kept current. Everything a front end needs is in memory: it reads the fields below and the
// cells of the visual page to draw the screen.
//
// Text memory: a page is the rows one after the other, each cell a character byte followed by
// an attribute byte (bits 0-3 foreground, 4-6 background, 7 blink). Pages are 2048 bytes apart
// at 40 columns (8 pages) and 4096 bytes at 80 columns (4 pages).
#pragma once
#include <cstdint>

#include "platform/memory.h"

namespace tarvic::platform {

// BIOS data area video fields (absolute addresses).
namespace bda {
inline constexpr uint32_t kEquipment = 0x410;    // word; bits 4-5 both set: monochrome
inline constexpr uint32_t kVideoMode = 0x449;    // byte
inline constexpr uint32_t kColumns = 0x44A;      // word
inline constexpr uint32_t kPageLength = 0x44C;   // word: bytes of display memory a page takes
inline constexpr uint32_t kPageOffset = 0x44E;   // word: offset of the shown page in B800
inline constexpr uint32_t kCursorPos = 0x450;    // 8 words, one per page: column, row
inline constexpr uint32_t kCursorType = 0x460;   // word: end line (low), start line (high)
inline constexpr uint32_t kActivePage = 0x462;   // byte: the page shown
inline constexpr uint32_t kCrtcPort = 0x463;     // word: 0x3D4 (0x3B4 monochrome)
inline constexpr uint32_t kModeControl = 0x465;  // byte
inline constexpr uint32_t kPalette = 0x466;      // byte: colour-select register (border bits 0-4)
}  // namespace bda

// A cursor start line with this bit hides the cursor.
inline constexpr uint8_t kCursorHiddenBit = 0x20;

struct TextCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

struct CursorPos {
  uint8_t row = 0, column = 0;
};

class Video {
 public:
  static constexpr uint16_t kTextSegment = 0xB800;
  static constexpr uint8_t kRows = 25;

  // At power-on the adapter is in the 80-column colour text mode.
  explicit Video(Memory& mem) : mem_(mem) { set_mode(3); }
  Video(const Video&) = delete;
  Video& operator=(const Video&) = delete;

  // 00h: sets a mode's data-area fields, page 0 shown, cursors at the top left. With `clear`
  // the display memory becomes blanks with attribute 7 (the machine layer's own mode set for
  // the CGA modes leaves it to the caller).
  void set_mode(uint8_t mode, bool clear = true);
  // 0Fh: the mode, its columns and the page shown.
  uint8_t mode() const { return mem_.byte(bda::kVideoMode); }
  uint8_t columns() const { return static_cast<uint8_t>(mem_.word(bda::kColumns)); }
  uint8_t shown_page() const { return mem_.byte(bda::kActivePage); }
  bool text_mode() const {
    uint8_t m = mode();
    return m <= 3 || m == 7;
  }

  // 01h: cursor start and end lines (start bit 5 hides it).
  void set_cursor_type(uint8_t start, uint8_t end);
  uint8_t cursor_start() const { return mem_.byte(bda::kCursorType + 1); }
  uint8_t cursor_end() const { return mem_.byte(bda::kCursorType); }
  // 02h and 03h: the cursor of a page (0-based row and column).
  void set_cursor_position(uint8_t page, uint8_t row, uint8_t column);
  CursorPos cursor_position(uint8_t page) const;
  // 05h: shows a page.
  void select_page(uint8_t page);
  // The page-offset word the scroll services work on (the shown page's offset, unless the
  // caller moves it for the duration of a scroll).
  uint16_t page_offset() const { return mem_.word(bda::kPageOffset); }
  void set_page_offset(uint16_t off) { mem_.set_word(bda::kPageOffset, off); }
  uint16_t page_length() const { return mem_.word(bda::kPageLength); }

  // 06h and 07h: scroll the window (0-based, inclusive corners) of the page at the page-offset
  // word up or down by `lines` rows, the new rows blanked with `attr`; 0 lines blanks it all.
  void scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                 uint8_t right);
  void scroll_down(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                   uint8_t right);
  // 08h: the cell at the page's cursor. 09h: `count` copies from the cursor on, the cursor
  // staying. 0Ah: the same keeping the attributes.
  TextCell read_char_attr(uint8_t page) const;
  void write_char_attr(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count);
  void write_char(uint8_t page, uint8_t ch, uint16_t count);
  // 0Bh sub-function 0: the border (background) colour into the colour-select byte.
  void set_border(uint8_t colour);

  // Where the cell (0-based) of a page lives in memory.
  uint32_t cell_address(uint8_t page, uint8_t row, uint8_t column) const;
  TextCell cell(uint8_t page, uint8_t row, uint8_t column) const;

 private:
  uint32_t offset_address(uint16_t page_off, uint8_t row, uint8_t column) const;
  void put(uint32_t at, TextCell c) {
    mem_.set_byte(at, c.ch);
    mem_.set_byte(at + 1, c.attr);
  }
  TextCell get(uint32_t at) const { return TextCell{mem_.byte(at), mem_.byte(at + 1)}; }
  // Runs f on the address of `count` cells from the page's cursor on, within the page.
  template <typename F>
  void for_cells(uint8_t page, uint16_t count, F f);
  // Clamps a window to the screen; false when it is empty.
  bool clamp(uint8_t& top, uint8_t& left, uint8_t& bottom, uint8_t& right) const;

  Memory& mem_;
};

}  // namespace tarvic::platform
