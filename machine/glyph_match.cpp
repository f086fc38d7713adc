/*
 * Recovers a character code from a cell's pixel rows by linear search, so a result of 0 means
 * either glyph 0 or no match.
 */
#include "machine/glyph_match.h"

#include "machine/display.h"

namespace tarvic::machine {

uint8_t match_glyph(const platform::Memory& mem, const std::array<uint8_t, 8>& rows,
                    uint32_t font) {
  for (uint32_t code = 0; code < 256; ++code) {
    uint32_t at = font + code * 8;
    bool same = true;
    for (uint32_t i = 0; i < 8 && same; ++i) same = mem.byte(at + i) == rows[i];
    if (same) return static_cast<uint8_t>(code);
  }
  return 0;
}

}  // namespace tarvic::machine
