// The CGA-style adapter's pictures: text in 8 x 8 cells and the two memory-mapped graphics
// modes.
#include <algorithm>

#include "frontend/compose.h"

namespace tarvic::frontend {

namespace {

constexpr uint8_t kHiRes = 0x01, kBurstOff = 0x04, kVideoOn = 0x08, kWide = 0x10, kBlink = 0x20;
constexpr int kRows = 25, kCell = 8;
constexpr uint32_t kMemoryMask = 0x3FFF;  // the adapter's 16 KB wrap

// The cursor's scan lines within an 8-line cell; the monochrome cell has 14 lines.
void cursor_lines(const CgaSignals& s, int& first, int& last) {
  first = s.cursor_start & 0x1F;
  last = s.cursor_end & 0x1F;
  if (s.mode == 7) {
    first = first * kCell / 14;
    last = ((last + 1) * kCell + 13) / 14 - 1;
  }
}

// Monochrome attributes: 0x70 reverse, bit 3 bright, foreground 1 underlined, 0 and 0x08
// (and 0x80, 0x88) nothing shown.
void mono_colours(uint8_t attr, Rgb& fg, Rgb& bg, bool& underline) {
  underline = false;
  bg = 0;
  switch (attr & 0x77) {
    case 0x00:
      fg = 0;
      return;
    case 0x70:
      fg = 0, bg = kCgaColours[7];
      return;
    default:
      break;
  }
  fg = kCgaColours[(attr & 0x08) ? 15 : 7];
  underline = (attr & 0x07) == 1;
}

}  // namespace

void compose_cga_text(const CgaSignals& s, const uint8_t* font, BlinkPhase phase, Picture& out) {
  const int columns = (s.mode_control & kHiRes) ? 80 : 40;
  out.resize(columns * kCell, kRows * kCell);
  out.border = kCgaColours[s.colour_select & 0x0F];
  if (!(s.mode_control & kVideoOn) || !s.memory) {
    std::fill(out.pixels.begin(), out.pixels.end(), Rgb{0});
    return;
  }
  const bool blink = s.mode_control & kBlink;
  const bool cursor_shown = !(s.cursor_start & 0x20) && phase.cursor_on() && s.cursor_row < kRows &&
                            s.cursor_column < columns;
  int cursor_first = 0, cursor_last = -1;
  if (cursor_shown) cursor_lines(s, cursor_first, cursor_last);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const uint32_t at = (s.start + 2u * (r * columns + c)) & kMemoryMask;
      const uint8_t ch = s.memory[at], attr = s.memory[(at + 1) & kMemoryMask];
      Rgb fg, bg;
      bool underline = false;
      if (s.mode == 7) {
        mono_colours(attr, fg, bg, underline);
      } else {
        fg = kCgaColours[attr & 0x0F];
        bg = kCgaColours[(attr >> 4) & (blink ? 0x07 : 0x0F)];
      }
      const bool hidden = blink && (attr & 0x80) && !phase.characters_on();
      const bool cursor_here = cursor_shown && r == s.cursor_row && c == s.cursor_column;
      for (int y = 0; y < kCell; ++y) {
        uint8_t bits = hidden || !font ? 0 : font[ch * 8 + y];
        if (underline && y == kCell - 1) bits = 0xFF;
        const bool in_cursor =
            cursor_here && (cursor_first <= cursor_last ? y >= cursor_first && y <= cursor_last
                                                        : y >= cursor_first || y <= cursor_last);
        if (in_cursor) bits = 0xFF;
        Rgb* px = out.row(r * kCell + y) + c * kCell;
        for (int x = 0; x < kCell; ++x) px[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
}

void compose_cga_graphics(const CgaSignals& s, Picture& out) {
  const bool wide = s.mode_control & kWide;
  out.resize(wide ? 640 : 320, 200);
  // In 640 x 200 the colour select gives the foreground and the border stays black.
  out.border = wide ? 0 : kCgaColours[s.colour_select & 0x0F];
  if (!(s.mode_control & kVideoOn) || !s.memory) {
    std::fill(out.pixels.begin(), out.pixels.end(), Rgb{0});
    return;
  }
  const std::array<Rgb, 4> four = cga_graphics_palette(s.colour_select, s.mode_control & kBurstOff);
  const Rgb two[2] = {0, kCgaColours[s.colour_select & 0x0F]};
  for (int y = 0; y < 200; ++y) {
    // Even lines in the first 8 KB, odd lines in the second; 80 bytes a line.
    const uint8_t* line = s.memory + (y & 1) * 0x2000 + (y >> 1) * 80;
    Rgb* px = out.row(y);
    for (int b = 0; b < 80; ++b) {
      const uint8_t v = line[b];
      if (wide) {
        for (int i = 0; i < 8; ++i) *px++ = two[(v >> (7 - i)) & 1];
      } else {
        for (int i = 0; i < 4; ++i) *px++ = four[(v >> (6 - 2 * i)) & 3];
      }
    }
  }
}

}  // namespace tarvic::frontend
