// The character set's pictures: well-known glyphs of each range, and the way back.
#include "frontend/cp437_table.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvic::frontend {
namespace {

TEST(Cp437, WellKnownGlyphs) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  };
  constexpr Case kCases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0D, U'\u266A'}, {0x18, U'\u2191'},
      {0x1A, U'\u2192'}, {0x1F, U'\u25BC'}, {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
      {0x80, U'\u00C7'}, {0x82, U'\u00E9'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
      {0xC4, U'\u2500'}, {0xC5, U'\u253C'}, {0xC9, U'\u2554'}, {0xDA, U'\u250C'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xFB, U'\u221A'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : kCases) EXPECT_EQ(cp437_glyph(c.code), c.glyph) << int(c.code);
}

TEST(Cp437, EveryCodeHasItsOwnPicture) {
  std::set<char32_t> seen(kCp437.begin() + 1, kCp437.end());
  EXPECT_EQ(seen.size(), 255u);  // code 0 shows blank, as the space does
}

TEST(Cp437, PicturesLeadBackToTheirCodes) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(cp437_code(cp437_glyph(static_cast<uint8_t>(code))), code);
  }
  EXPECT_EQ(cp437_code(U'\u20AC'), std::nullopt);  // the euro sign is not in the set
}

TEST(Cp437, Utf8Encoding) {
  std::string s;
  append_utf8(s, U'A');
  append_utf8(s, U'\u00E9');
  append_utf8(s, U'\u2500');
  append_utf8(s, U'\U0001F600');
  EXPECT_EQ(s, "A\xC3\xA9\xE2\x94\x80\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tarvic::frontend
