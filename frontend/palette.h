// The colours the monitor shows. The adapter's sixteen colours serve the CGA-style modes and
// colours 0-15 of the display processor's 16-colour modes, so COLOR 4 is the same red in
// every mode; the processor's 256-colour mode reads a pixel byte as GGGRRRBB. docs/palettes.md
// has the tables.
#pragma once
#include <array>
#include <cstdint>

namespace tarvic::frontend {

// A colour as 0x00RRGGBB.
using Rgb = uint32_t;

// The sixteen colours of the adapter: index bit 0 blue, 1 green, 2 red, 3 intensity; colour 6
// is brown (its green halved), as the monitor made it.
inline constexpr std::array<Rgb, 16> kCgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A GGGRRRBB pixel byte: green in bits 7-5, red in 4-2, blue in 1-0, each spread over 0-255.
constexpr Rgb gggrrrbb_colour(uint8_t v) {
  const uint32_t g = (v >> 5) & 7, r = (v >> 2) & 7, b = v & 3;
  return ((r * 255 / 7) << 16) | ((g * 255 / 7) << 8) | (b * 255 / 3);
}

inline constexpr std::array<Rgb, 256> kGggrrrbbColours = [] {
  std::array<Rgb, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = gggrrrbb_colour(static_cast<uint8_t>(i));
  return t;
}();

// The four colours of a 320 x 200 picture (mode 4 and 5) from the colour-select register
// (bits 0-3 the colour of pixel value 0, bit 4 intensity, bit 5 the palette) and the mode
// control's burst-off bit: palette 0 green, red, brown; palette 1 cyan, magenta, white; with
// the burst off, as an RGB monitor shows it, cyan, red, white whatever bit 5 says.
std::array<Rgb, 4> cga_graphics_palette(uint8_t colour_select, bool burst_off);

}  // namespace tarvic::frontend
