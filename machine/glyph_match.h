// Reading a character back from pixels: the cell's 8 rows, a bit set where a pixel is not 0,
// compared with the font's glyphs 0, 1, ... 255 in order. The first exact match is the
// character; 0 when none matches (a glyph with pixels outside the cell never does).
#pragma once
#include <array>
#include <cstdint>

#include "platform/memory.h"

namespace tarvic::machine {

// `font` is the address of the 256 x 8 glyph bytes.
uint8_t match_glyph(const platform::Memory& mem, const std::array<uint8_t, 8>& rows, uint32_t font);

}  // namespace tarvic::machine
