/*
 * Turns one cell of the shown picture back into a character code. read_screen_char checks the cell
 * against the current column count, then takes one of three paths: the display processor's bitmap,
 * the adapter's graphics memory, or the character byte in the adapter's text memory. Both bitmap
 * paths reduce the cell to eight row bytes, leftmost pixel in the top bit, and look them up in a
 * font with match_glyph. Nothing is kept between calls.
 */
#include "machine/screen_read.h"

#include <array>

#include "machine/display.h"
#include "machine/glyph_match.h"

namespace tarvic::machine {

namespace {

constexpr uint8_t kModeGraphics = 0x02, kModeHighResolution = 0x10;

bool processor_shown(const platform::Machine& hw) {
  return (hw.sound_generator.port_a() & 1) == 0;
}

uint8_t processor_char(const platform::Machine& hw, uint8_t row, uint8_t column) {
  platform::VdpPixelFormat f = hw.vdp.format();
  // Cells are 6 pixels wide and 8 lines high. At 4 bits a pixel a cell takes 3 bytes, so column 2
  // starts 6 bytes into its line.
  uint32_t cell_bytes = 6u * static_cast<uint32_t>(f.bits) / 8;
  uint32_t line = static_cast<uint32_t>(f.line_bytes);
  if ((column + 1u) * cell_bytes > line) return 0;
  const auto& mem = hw.vdp.memory();
  uint32_t base = hw.vdp.shown_page_address() + column * cell_bytes + row * 8u * line;
  std::array<uint8_t, 8> rows{};
  auto pixels_per_byte = static_cast<uint32_t>(8 / f.bits);
  auto ones = static_cast<uint8_t>((1u << f.bits) - 1);
  for (uint32_t l = 0; l < 8; ++l) {
    for (uint32_t p = 0; p < 6; ++p) {
      uint8_t b = mem[(base + l * line + p / pixels_per_byte) % platform::Vdp::kMemorySize];
      auto shift = static_cast<uint32_t>(f.bits) * (pixels_per_byte - 1 - p % pixels_per_byte);
      // Any nonzero colour counts as ink; with 6 pixels a row, the two low bits stay 0.
      if ((b >> shift) & ones) rows[l] |= static_cast<uint8_t>(0x80 >> p);
    }
  }
  return match_glyph(hw.memory, rows, kFontAddress);
}

uint8_t adapter_graphics_char(const platform::Machine& hw, uint8_t row, uint8_t column,
                              bool high_resolution) {
  uint32_t bits = high_resolution ? 1 : 2;
  std::array<uint8_t, 8> rows{};
  for (uint32_t l = 0; l < 8; ++l) {
    uint32_t y = row * 8u + l;
    uint32_t at = kCgaMemory + (y & 1) * 0x2000 + (y >> 1) * 80 + column * bits;
    uint16_t v = bits == 1
                     ? hw.memory.byte(at)
                     : static_cast<uint16_t>(hw.memory.byte(at) << 8 | hw.memory.byte(at + 1));
    for (uint32_t p = 0; p < 8; ++p) {
      uint32_t pixel = bits == 1 ? (v >> (7 - p)) & 1 : (v >> (14 - 2 * p)) & 3;
      if (pixel) rows[l] |= static_cast<uint8_t>(0x80 >> p);
    }
  }
  return match_glyph(hw.memory, rows, kBiosFontAddress);
}

}  // namespace

bool screen_shows_graphics(const platform::Machine& hw) {
  return processor_shown(hw) || (hw.cga.mode_control() & kModeGraphics) != 0;
}

uint8_t screen_columns(const platform::Machine& hw) {
  if (processor_shown(hw)) return hw.vdp.format().width == 512 ? 80 : 40;
  uint8_t mc = hw.cga.mode_control();
  if (mc & kModeGraphics) return (mc & kModeHighResolution) ? 80 : 40;
  return hw.memory.word(platform::bda::kColumns) == 40 ? 40 : 80;
}

uint8_t read_screen_char(const platform::Machine& hw, uint8_t row, uint8_t column) {
  if (row >= 25 || column >= screen_columns(hw)) return 0;
  if (processor_shown(hw)) return processor_char(hw, row, column);
  uint8_t mc = hw.cga.mode_control();
  if (mc & kModeGraphics)
    return adapter_graphics_char(hw, row, column, (mc & kModeHighResolution) != 0);
  // A text cell is two bytes, character first, counted from the page offset in the BIOS data area.
  uint32_t at = kCgaMemory + hw.memory.word(platform::bda::kPageOffset) +
                (row * uint32_t{screen_columns(hw)} + column) * 2;
  return hw.memory.byte(at);
}

}  // namespace tarvic::machine
