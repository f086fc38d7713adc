// display_service: the BIOS-video-like service by function number. In the display
// processor's modes every function is done here through the processor's ports: text in 6x8
// cells (function 9), reading a character back against the font (8), the cursor cell (1),
// scrolling with the block commands (6, 7). In the adapter's modes function 0 is the machine
// layer's own mode set; the others go to the BIOS, whose graphics-mode text is
// machine/cga_text.h.
#include <algorithm>

#include "machine/cga_text.h"
#include "machine/display.h"
#include "machine/glyph_match.h"
#include "machine/machine_layer.h"
#include "machine/vdp_io.h"
#include "platform/video.h"

namespace tarvic::machine {

namespace {

// At 6 pixels a cell, 40 columns take 240 of 256 pixels and 80 columns take 480 of 512; 25 rows of
// 8 lines take 200 of the 212 lines.
constexpr uint8_t kCellPixels = 6, kCellLines = 8;

// Bytes of one cell's pixel line: 3 at 4 bits a pixel, 6 at 8.
uint8_t cell_bytes(const DisplayState& d) {
  return d.bits_per_pixel == 8 ? 6 : 3;
}

// The display-memory address of a cell's pixel line on the active page.
uint32_t cell_address(const DisplayState& d, uint8_t row, uint8_t column, uint8_t line) {
  return vdp_page_base(d, d.active_page) + uint32_t{column} * cell_bytes(d) +
         (uint32_t{row} * kCellLines + line) * d.line_length;
}

// The six pixels of a glyph row as display bytes.
void glyph_line_bytes(const DisplayState& d, uint8_t bits, uint8_t colour, uint8_t* out) {
  if (d.bits_per_pixel == 8) {
    for (int i = 0; i < kCellPixels; ++i) out[i] = (bits & (0x80 >> i)) ? colour : 0;
    return;
  }
  // Without the mask, the upper bits of the colour would spill from the right pixel into the left
  // one.
  uint8_t c = colour & 0x0F;
  // Each byte holds two pixels, the left one in the high half. Glyph bits 10110000 in colour 5
  // give 0x50, 0x55, 0x00; the font's two lowest bits are not shown.
  for (int i = 0; i < 3; ++i) {
    uint8_t left = (bits & (0x80 >> (2 * i))) ? c : 0;
    uint8_t right = (bits & (0x40 >> (2 * i))) ? c : 0;
    out[i] = static_cast<uint8_t>(left << 4 | right);
  }
}

// Reads back one pixel line of a cell: bit set where the pixel is not 0.
uint8_t cell_line_bits(MachineLayer& m, uint8_t row, uint8_t column, uint8_t line) {
  const DisplayState& d = m.display;
  auto& bus = m.hw.ports;
  // One address serves the whole line, as the data port moves on by a byte after each read.
  vdp_set_address(bus, cell_address(d, row, column, line), false);
  uint8_t bits = 0;
  if (d.bits_per_pixel == 8) {
    for (int i = 0; i < kCellPixels; ++i) {
      if (bus.in8(vdp::kData) != 0) bits |= static_cast<uint8_t>(0x80 >> i);
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      uint8_t b = bus.in8(vdp::kData);
      if (b & 0xF0) bits |= static_cast<uint8_t>(0x80 >> (2 * i));
      if (b & 0x0F) bits |= static_cast<uint8_t>(0x40 >> (2 * i));
    }
  }
  return bits;
}

// Writes one character into a run of cells from the stored cell position, which stays where it is.
// Clear glyph bits are written as 0, so the old contents of the cells are replaced.
void write_chars(MachineLayer& m, uint8_t ch, uint8_t colour, uint16_t count) {
  const DisplayState& d = m.display;
  auto& bus = m.hw.ports;
  // The run is cut at the end of the row: from column 78 of 80 at most 2 cells are written. A
  // column past the width leaves no room instead of a negative count.
  uint16_t room = static_cast<uint16_t>(d.width - std::min(d.cell_column, d.width));
  count = std::min(count, room);
  if (count == 0 || d.cell_row >= 25) return;
  uint8_t bytes[6];
  uint8_t n = cell_bytes(d);
  // No real address gives this value, so the first line sends the full address.
  uint32_t high = ~0u;  // the address bits 14-16 register 14 holds
  for (uint8_t line = 0; line < kCellLines; ++line) {
    // The glyph comes from the machine's memory, the same place read_char matches against, so both
    // follow whatever font stands there.
    uint8_t bits = m.hw.memory.byte(kFontAddress + uint32_t{ch} * 8 + line);
    glyph_line_bytes(d, bits, colour, bytes);
    // Consecutive cells of a line are consecutive bytes: one address for the run.
    uint32_t at = cell_address(d, d.cell_row, d.cell_column, line);
    // The short form is enough while the upper bits stay the same. With 128-byte lines row 16 of
    // page 0 starts at 0x4000, so its first line sets them to 1 and the other seven send just the
    // low part.
    if (at >> 14 != high)
      vdp_set_address(bus, at, true);
    else
      vdp_set_address_low(bus, at, true);
    high = at >> 14;
    for (uint16_t k = 0; k < count; ++k) {
      for (uint8_t i = 0; i < n; ++i) bus.out8(vdp::kData, bytes[i]);
    }
  }
}

// Recognises the character by shape alone: the pixels are reduced to zero or not zero, so its
// colour does not matter, but text drawn in colour 0 looks like a blank cell.
uint8_t read_char(MachineLayer& m) {
  const DisplayState& d = m.display;
  if (d.cell_row >= 25 || d.cell_column >= d.width) return 0;
  std::array<uint8_t, 8> rows;
  for (uint8_t line = 0; line < kCellLines; ++line)
    rows[line] = cell_line_bits(m, d.cell_row, d.cell_column, line);
  return match_glyph(m.hw.memory, rows, kFontAddress);
}

// Exclusive-ORs the lower 4 pixel lines of the cursor cell (all 8 when full) with the text
// colour, 15 or 255: every bit of a display byte.
void draw_cursor(MachineLayer& m, bool full) {
  const DisplayState& d = m.display;
  if (d.cell_row >= 25 || d.cell_column >= d.width) return;
  auto& bus = m.hw.ports;
  uint8_t n = cell_bytes(d);
  uint8_t bytes[6];
  for (uint8_t line = full ? 0 : 4; line < kCellLines; ++line) {
    uint32_t at = cell_address(d, d.cell_row, d.cell_column, line);
    // The line is read whole before it is written back. Reading has moved the address on, so it
    // must be set again for writing, or the bytes would land in the next cell.
    vdp_set_address(bus, at, false);
    for (uint8_t i = 0; i < n; ++i) bytes[i] = bus.in8(vdp::kData);
    vdp_set_address(bus, at, true);
    // Inverting restores the old byte when done a second time: at 4 bits a pixel, colour 5 turns
    // to 10 and back to 5.
    for (uint8_t i = 0; i < n; ++i) bus.out8(vdp::kData, static_cast<uint8_t>(bytes[i] ^ 0xFF));
  }
}

// The block commands address pages by line, 256 lines apart. This agrees with vdp_page_base: 256
// lines of 128 bytes are 0x8000, and of 256 bytes 0x10000.
uint16_t page_y(const DisplayState& d) {
  return static_cast<uint16_t>(d.active_page * 256);
}

// Fills text rows top..bottom, columns left..right (0-based) with a byte.
void fill_cells(MachineLayer& m, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right,
                uint8_t fill) {
  const DisplayState& d = m.display;
  VdpCommand c;
  // The command takes pixels, while the fill is a whole byte. A cell is 3 or 6 whole bytes wide,
  // so its edges never split a byte. At 4 bits a pixel the fill byte covers two pixels, and both
  // halves must hold the colour.
  c.dx = static_cast<uint16_t>(left * kCellPixels);
  c.dy = static_cast<uint16_t>(page_y(d) + top * kCellLines);
  c.nx = static_cast<uint16_t>((right - left + 1) * kCellPixels);
  c.ny = static_cast<uint16_t>((bottom - top + 1) * kCellLines);
  c.colour = fill;
  c.code = vdp::cmd::ByteFill;
  vdp_command(m.hw.ports, c, true, vdp::reg::DestinationX);
}

void scroll(MachineLayer& m, bool up, uint8_t lines, uint8_t fill, uint8_t top, uint8_t left,
            uint8_t bottom, uint8_t right) {
  // Moves the rows that stay with one block copy, then fills the rows left free. The window is
  // clipped to the screen first, and one that is empty after that does nothing.
  const DisplayState& d = m.display;
  bottom = std::min<uint8_t>(bottom, 24);
  right = std::min<uint8_t>(right, static_cast<uint8_t>(d.width - 1));
  if (top > bottom || left > right) return;
  uint8_t height = static_cast<uint8_t>(bottom - top + 1);
  // When no row would survive there is nothing to copy. This also keeps the row count of the copy
  // below above zero.
  if (lines == 0 || lines >= height) {
    fill_cells(m, top, left, bottom, right, fill);
    return;
  }
  VdpCommand c;
  c.sx = c.dx = static_cast<uint16_t>(left * kCellPixels);
  c.nx = static_cast<uint16_t>((right - left + 1) * kCellPixels);
  c.ny = static_cast<uint16_t>((height - lines) * kCellLines);
  c.code = vdp::cmd::ByteCopy;
  uint16_t base = page_y(d);
  if (up) {
    c.sy = static_cast<uint16_t>(base + (top + lines) * kCellLines);
    c.dy = static_cast<uint16_t>(base + top * kCellLines);
  } else {
    // Copied from the bottom line upwards, so that no line is overwritten before it moved.
    c.sy = static_cast<uint16_t>(base + (bottom - lines) * kCellLines + kCellLines - 1);
    c.dy = static_cast<uint16_t>(base + bottom * kCellLines + kCellLines - 1);
    c.argument = vdp::kUpwards;
  }
  // The copy must come before the fill, because the rows to be filled are part of its source.
  vdp_command(m.hw.ports, c, true);
  if (up)
    fill_cells(m, static_cast<uint8_t>(bottom - lines + 1), left, bottom, right, fill);
  else
    fill_cells(m, top, left, static_cast<uint8_t>(top + lines - 1), right, fill);
}

// The adapter's modes: the BIOS's services (graphics-mode text is the machine layer's own).
uint16_t adapter_service(MachineLayer& m, uint8_t function, uint16_t a, uint16_t b, uint16_t c,
                         uint16_t d, uint16_t e, uint16_t f) {
  DisplayState& s = m.display;
  platform::Video& v = m.hw.video;
  bool graphics = is_memory_mapped_mode(s.video_mode);
  auto u8 = [](uint16_t x) { return static_cast<uint8_t>(x); };
  switch (function) {
    case dsvc::SetMode:
      display_mode_set(m, u8(a));
      return 0;
    case dsvc::DrawCursor:
      if (graphics) cga_draw_cursor(m, s.cell_row, s.cell_column, a != 0);
      return 0;
    case dsvc::SetCursor:
      // The position is kept twice: the graphics-mode text functions use the stored cell, the
      // BIOS's text functions its own cursor for the page.
      s.cell_row = u8(a);
      s.cell_column = u8(b);
      v.set_cursor_position(s.active_page, u8(a), u8(b));
      return 0;
    case dsvc::ReadCursor: {
      platform::CursorPos p = v.cursor_position(s.active_page);
      return static_cast<uint16_t>(p.row << 8 | p.column);
    }
    case dsvc::VisualPage:
      v.select_page(u8(a));
      return 0;
    case dsvc::ScrollUp:
    case dsvc::ScrollDown:
      // The window and line count pass through as given; in graphics modes cga_scroll draws the
      // result, in text modes the BIOS's video service does.
      if (graphics) {
        cga_scroll(m, function == dsvc::ScrollUp, u8(a), u8(b), u8(c), u8(d), u8(e), u8(f));
      } else if (function == dsvc::ScrollUp) {
        v.scroll_up(u8(a), u8(b), u8(c), u8(d), u8(e), u8(f));
      } else {
        v.scroll_down(u8(a), u8(b), u8(c), u8(d), u8(e), u8(f));
      }
      return 0;
    case dsvc::ReadChar:
      if (graphics) return cga_read_char(m, s.cell_row, s.cell_column);
      return v.read_char_attr(s.active_page).ch;
    case dsvc::WriteChar:
      if (graphics) {
        cga_write_chars(m, s.cell_row, s.cell_column, u8(a), u8(b), c);
      } else {
        v.write_char_attr(s.active_page, u8(a), u8(b), c);
      }
      return 0;
    case dsvc::Backdrop:
      v.set_border(u8(a));
      return 0;
    default:
      return 0;
  }
}

}  // namespace

uint16_t display_service(MachineLayer& m, uint8_t function, uint16_t a, uint16_t b, uint16_t c,
                         uint16_t d, uint16_t e, uint16_t f) {
  DisplayState& s = m.display;
  // Entering a processor mode is handled before the split by current mode, so it works the same
  // from either side. The SetMode case further down is then left with the way back to the
  // adapter's modes.
  if (function == dsvc::SetMode && is_processor_mode(static_cast<uint8_t>(a))) {
    display_mode_set(m, static_cast<uint8_t>(a));
    return 0;
  }
  if (!is_processor_mode(s.video_mode)) return adapter_service(m, function, a, b, c, d, e, f);
  auto u8 = [](uint16_t x) { return static_cast<uint8_t>(x); };
  switch (function) {
    case dsvc::SetMode:
      display_mode_set(m, u8(a));
      return 0;
    case dsvc::DrawCursor:
      draw_cursor(m, a != 0);
      return 0;
    case dsvc::SetCursor:
      s.cell_row = u8(a);
      s.cell_column = u8(b);
      return 0;
    case dsvc::ReadCursor:
      // Row 3, column 5 gives 0x0305.
      return static_cast<uint16_t>(s.cell_row << 8 | s.cell_column);
    case dsvc::VisualPage:
      // Page 0 gives 0x1F, the value the mode tables load into this register, and page 1 gives
      // 0x3F. The active page, where text is drawn, does not change.
      vdp_write_register(m.hw.ports, vdp::reg::PatternName, static_cast<uint8_t>(a * 32 + 0x1F));
      return 0;
    case dsvc::ScrollUp:
    case dsvc::ScrollDown:
      scroll(m, function == dsvc::ScrollUp, u8(a), u8(b), u8(c), u8(d), u8(e), u8(f));
      return 0;
    case dsvc::ReadChar:
      return read_char(m);
    case dsvc::WriteChar:
      write_chars(m, u8(a), u8(b), c);
      return 0;
    case dsvc::Backdrop:
      vdp_write_register(m.hw.ports, vdp::reg::Backdrop, u8(a));
      return 0;
    default:
      return 0;
  }
}

uint8_t display_cell_colour(MachineLayer& m, uint8_t row, uint8_t column) {
  DisplayState& d = m.display;
  if (is_memory_mapped_mode(d.video_mode)) return cga_cell_colour(m, row, column);
  // Text modes and cells off the screen answer 0, the same as a blank cell.
  if (!d.processor || row >= 25 || column >= d.width) return 0;
  auto& bus = m.hw.ports;
  uint8_t n = cell_bytes(d);
  for (uint8_t line = 0; line < kCellLines; ++line) {
    vdp_set_address(bus, cell_address(d, row, column, line), false);
    for (uint8_t i = 0; i < n; ++i) {
      // Bytes come left to right and line by line, and the high half is tested first as the left
      // pixel: 0x3F answers 3, 0x07 answers 7.
      uint8_t b = bus.in8(vdp::kData);
      if (d.bits_per_pixel == 8) {
        if (b != 0) return b;
      } else if (b & 0xF0) {
        return static_cast<uint8_t>(b >> 4);
      } else if (b & 0x0F) {
        return b & 0x0F;
      }
    }
  }
  return 0;
}

void vdp_clear_pages(MachineLayer& m) {
  const DisplayState& d = m.display;
  uint8_t pages = d.video_mode == 9 ? 4 : 2;
  for (uint8_t p = 0; p < pages; ++p) {
    VdpCommand c;
    c.dy = static_cast<uint16_t>(p * 256);
    c.nx = static_cast<uint16_t>(gfx_extents(m).x + 1);
    // One more than the largest Y. The remaining 44 of a page's 256 lines are left as they are.
    c.ny = 212;
    c.code = vdp::cmd::ByteFill;
    vdp_command(m.hw.ports, c, true, vdp::reg::DestinationX);
  }
}

void vdp_clear_window(MachineLayer& m, uint8_t top, uint8_t bottom) {
  const DisplayState& d = m.display;
  // An inverted window would make the line count zero or negative. The bottom row is used as
  // given, without the clip to row 24 that scroll applies.
  if (top > bottom) return;
  VdpCommand c;
  c.dy = static_cast<uint16_t>(page_y(d) + top * kCellLines);
  c.nx = static_cast<uint16_t>(gfx_extents(m).x + 1);
  c.ny = static_cast<uint16_t>((bottom - top + 1) * kCellLines);
  c.code = vdp::cmd::ByteFill;
  vdp_command(m.hw.ports, c, true, vdp::reg::DestinationX);
}

// Source and destination may overlap, so the direction of the move decides which end is copied
// first. The cells uncovered by the move keep their old pixels, and clearing them is up to the
// caller.
void vdp_shift_cells(MachineLayer& m, uint8_t row, uint8_t from, uint8_t to, uint8_t cells) {
  const DisplayState& d = m.display;
  if (cells == 0 || from == to) return;
  VdpCommand c;
  c.nx = static_cast<uint16_t>(cells * kCellPixels);
  c.ny = kCellLines;
  c.sy = c.dy = static_cast<uint16_t>(page_y(d) + row * kCellLines);
  c.code = vdp::cmd::ByteCopy;
  if (to > from) {
    // Moving right over itself: copied from the right end leftwards.
    c.sx = static_cast<uint16_t>((from + cells) * kCellPixels - 1);
    // Both X values name the last pixel of their run. Moving 5 cells from column 10 to 11 copies
    // 30 pixels, from 89 down to 60, onto 95 down to 66.
    c.dx = static_cast<uint16_t>((to + cells) * kCellPixels - 1);
    c.argument = vdp::kLeftwards;
  } else {
    // Moving left, the target lies before the source, so copying from the left end reads each
    // pixel before it is overwritten.
    c.sx = static_cast<uint16_t>(from * kCellPixels);
    c.dx = static_cast<uint16_t>(to * kCellPixels);
  }
  vdp_command(m.hw.ports, c, true);
}

}  // namespace tarvic::machine
