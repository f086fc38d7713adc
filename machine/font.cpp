// The character font's tables (generated: see font.h).
#include "machine/font.h"

namespace tarvic::machine {

namespace {
#include "machine/font_glyphs.inc"
static_assert(sizeof kGlyphs6 == kFontBytes && sizeof kGlyphs8 == kFontBytes);
}  // namespace

std::span<const uint8_t, kFontBytes> font6() {
  return std::span<const uint8_t, kFontBytes>(kGlyphs6);
}
std::span<const uint8_t, kFontBytes> font8() {
  return std::span<const uint8_t, kFontBytes>(kGlyphs8);
}

}  // namespace tarvic::machine
