/*
 * Draws, reads back, scrolls and marks 8 by 8 character cells directly in CGA graphics memory.
 * Each operation turns a row and column into the address of a pixel line and handles that line as
 * one 16-bit value, so the 1-bit and 2-bit layouts share the same loops. Nothing is cached:
 * characters and colours are recovered from the pixels themselves.
 */
#include "machine/cga_text.h"

#include <algorithm>
#include <array>

#include "machine/display.h"
#include "machine/glyph_match.h"
#include "machine/machine_layer.h"

namespace tarvic::machine {

namespace {

constexpr uint8_t kLines = 8;
constexpr uint32_t kLineBytes = 80, kOddHalf = 0x2000;

// Any depth other than 1 is treated as 2.
uint8_t bits(const MachineLayer& m) {
  return m.display.bits_per_pixel == 1 ? 1 : 2;
}

// The address of a pixel line (0-199) at a byte of the line.
uint32_t line_address(uint32_t y, uint32_t byte) {
  return kCgaMemory + (y & 1) * kOddHalf + (y >> 1) * kLineBytes + byte;
}

uint32_t cell_address(const MachineLayer& m, uint8_t row, uint8_t column, uint8_t line) {
  return line_address(uint32_t{row} * kLines + line, uint32_t{column} * bits(m));
}

// A glyph row as display bytes: one at 1 bit a pixel, two (high byte first) at 2.
uint16_t expand(const MachineLayer& m, uint8_t glyph, uint8_t colour) {
  if (bits(m) == 1) return (colour & 1) ? glyph : 0;
  uint16_t out = 0;
  for (int i = 0; i < 8; ++i) {
    // Glyph bit 7 is the leftmost pixel and takes the top two bits: glyph 0x81 in colour 3 gives
    // 0xC003.
    if (glyph & (0x80 >> i)) out = static_cast<uint16_t>(out | (colour & 3) << (14 - 2 * i));
  }
  return out;
}

// At 1 bit the pixels are in the low byte; at 2 bits the left four pixels are in the high byte.
uint16_t cell_line(const MachineLayer& m, uint32_t at) {
  const auto& mem = m.hw.memory;
  if (bits(m) == 1) return mem.byte(at);
  return static_cast<uint16_t>(mem.byte(at) << 8 | mem.byte(at + 1));
}

void set_cell_line(MachineLayer& m, uint32_t at, uint16_t v) {
  auto& mem = m.hw.memory;
  if (bits(m) == 1) {
    mem.set_byte(at, static_cast<uint8_t>(v));
  } else {
    mem.set_byte(at, static_cast<uint8_t>(v >> 8));
    mem.set_byte(at + 1, static_cast<uint8_t>(v));
  }
}

uint8_t columns(const MachineLayer& m) {
  return bits(m) == 1 ? 80 : 40;
}

uint8_t fill_byte(const MachineLayer& m, uint8_t colour) {
  if (bits(m) == 1) return (colour & 1) ? 0xFF : 0;
  // Multiplying by 0x55 repeats the colour in all four pixels: colour 2 gives 0xAA.
  return static_cast<uint8_t>((colour & 3) * 0x55);
}

}  // namespace

// Bit 7 of the colour selects exclusive-or, so the same write repeated restores the cell. The run
// stops at the right edge instead of continuing on the next row.
void cga_write_chars(MachineLayer& m, uint8_t row, uint8_t column, uint8_t ch, uint8_t colour,
                     uint16_t count) {
  if (row >= 25) return;
  bool exclusive = (colour & 0x80) != 0;
  for (uint16_t k = 0; k < count && column + k < columns(m); ++k) {
    auto c = static_cast<uint8_t>(column + k);
    for (uint8_t line = 0; line < kLines; ++line) {
      uint16_t v = expand(m, m.hw.memory.byte(kBiosFontAddress + uint32_t{ch} * 8 + line), colour);
      uint32_t at = cell_address(m, row, c, line);
      set_cell_line(m, at, exclusive ? static_cast<uint16_t>(cell_line(m, at) ^ v) : v);
    }
  }
}

// Every nonzero pixel counts as ink, so the match doesn't depend on the colour. A cell off the
// screen reads as 0.
uint8_t cga_read_char(MachineLayer& m, uint8_t row, uint8_t column) {
  if (row >= 25 || column >= columns(m)) return 0;
  std::array<uint8_t, 8> rows{};
  uint8_t b = bits(m);
  for (uint8_t line = 0; line < kLines; ++line) {
    uint16_t v = cell_line(m, cell_address(m, row, column, line));
    uint8_t g = 0;
    for (int i = 0; i < 8; ++i) {
      uint16_t pixel = b == 1 ? (v >> (7 - i)) & 1 : (v >> (14 - 2 * i)) & 3;
      if (pixel != 0) g |= static_cast<uint8_t>(0x80 >> i);
    }
    rows[line] = g;
  }
  return match_glyph(m.hw.memory, rows, kBiosFontAddress);
}

// Takes the first nonzero pixel, from the top line down and left to right; a blank cell gives 0.
uint8_t cga_cell_colour(MachineLayer& m, uint8_t row, uint8_t column) {
  if (row >= 25 || column >= columns(m)) return 0;
  uint8_t b = bits(m);
  for (uint8_t line = 0; line < kLines; ++line) {
    uint16_t v = cell_line(m, cell_address(m, row, column, line));
    for (int i = 0; i < 8; ++i) {
      uint16_t pixel = b == 1 ? (v >> (7 - i)) & 1 : (v >> (14 - 2 * i)) & 3;
      if (pixel != 0) return static_cast<uint8_t>(pixel);
    }
  }
  return 0;
}

void cga_scroll(MachineLayer& m, bool up, uint8_t lines, uint8_t fill, uint8_t top, uint8_t left,
                uint8_t bottom, uint8_t right) {
  auto& mem = m.hw.memory;
  bottom = std::min<uint8_t>(bottom, 24);
  right = std::min<uint8_t>(right, static_cast<uint8_t>(columns(m) - 1));
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  // A count of 0, or one beyond the window's height, blanks the whole window.
  if (lines == 0 || lines > height) lines = static_cast<uint8_t>(height);
  uint32_t first = uint32_t{left} * bits(m), count = uint32_t(right - left + 1) * bits(m);
  uint8_t blank = fill_byte(m, fill);
  // A negative source row means fill with the blank byte instead of copying.
  auto move_row = [&](int to, int from) {
    for (uint32_t l = 0; l < kLines; ++l) {
      uint32_t dst = line_address(uint32_t(to) * kLines + l, first);
      if (from < 0) {
        for (uint32_t i = 0; i < count; ++i) mem.set_byte(dst + i, blank);
      } else {
        uint32_t src = line_address(uint32_t(from) * kLines + l, first);
        for (uint32_t i = 0; i < count; ++i) mem.set_byte(dst + i, mem.byte(src + i));
      }
    }
  };
  // The direction of the loop ensures a row is copied before it is overwritten. Scrolling rows 0
  // to 4 up by 2 moves rows 2 to 4 into 0 to 2, then blanks 3 and 4; scrolling down must run from
  // the bottom.
  if (up) {
    for (int r = top; r <= bottom; ++r) move_row(r, r + lines <= bottom ? r + lines : -1);
  } else {
    for (int r = bottom; r >= top; --r) move_row(r, r - lines >= top ? r - lines : -1);
  }
}

void cga_draw_cursor(MachineLayer& m, uint8_t row, uint8_t column, bool full) {
  if (row >= 25 || column >= columns(m)) return;
  uint16_t all = bits(m) == 1 ? 0xFF : 0xFFFF;
  for (uint8_t line = full ? 0 : 5; line < kLines; ++line) {
    uint32_t at = cell_address(m, row, column, line);
    set_cell_line(m, at, static_cast<uint16_t>(cell_line(m, at) ^ all));
  }
}

}  // namespace tarvic::machine
