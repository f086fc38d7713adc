// The character font's tables (generated: see font.h).
#include "machine/font.h"

namespace tarvic::machine {

namespace {
#include "machine/font_glyphs.inc"
static_assert(sizeof kGlyphs6 == kGlyphSetBytes && sizeof kGlyphs8 == kGlyphSetBytes);
}  // namespace

std::span<const uint8_t, kGlyphSetBytes> font6() {
  return std::span<const uint8_t, kGlyphSetBytes>(kGlyphs6);
}
std::span<const uint8_t, kGlyphSetBytes> font8() {
  return std::span<const uint8_t, kGlyphSetBytes>(kGlyphs8);
}

}  // namespace tarvic::machine
