// The character font: the rules of the 6-pixel cell, pictures that can be told apart, lines
// that join across cells, and the checked-in tables matching their generator.
#include "machine/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "support/process.h"
#include "support/test_paths.h"

namespace tarvic::machine {
namespace {

TEST(Font, SixPixelGlyphsUseOnlyTheSixLeftmostBits) {
  for (int c = 0; c < 256; ++c) {
    for (uint8_t row : glyph6(static_cast<uint8_t>(c))) ASSERT_EQ(row & 0x03, 0) << c;
  }
}

// Reading a character back compares glyphs: only the blanks may share a picture.
TEST(Font, EveryNonBlankPictureIsItsOwn) {
  for (auto font : {font6(), font8()}) {
    std::map<std::array<uint8_t, 8>, int> seen;
    for (int c = 0; c < 256; ++c) {
      std::array<uint8_t, 8> g{};
      std::copy_n(font.begin() + c * 8, 8, g.begin());
      bool blank = std::all_of(g.begin(), g.end(), [](uint8_t b) { return b == 0; });
      if (blank) {
        EXPECT_TRUE(c == 0 || c == ' ' || c == 0xFF) << c;
        continue;
      }
      auto [it, fresh] = seen.emplace(g, c);
      EXPECT_TRUE(fresh) << c << " looks like " << it->second;
    }
  }
}

TEST(Font, LettersAndPicturesAreDrawn) {
  for (uint8_t c : {uint8_t{'A'}, uint8_t{'g'}, uint8_t{1}, uint8_t{3}, uint8_t{0x18},
                    uint8_t{0x82}, uint8_t{0xE3}, uint8_t{0xFB}}) {
    int bits = 0;
    for (uint8_t r : glyph6(c)) bits += __builtin_popcount(r);
    EXPECT_GT(bits, 4) << int(c);
  }
  // The 8-pixel set holds the same letters one column in.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(glyph8('A')[r], glyph6('A')[r] >> 1);
}

TEST(Font, LinesAndBlocksFillTheCellToJoinTheirNeighbours) {
  constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3, kDoubleHorizontal = 0xCD, kFull = 0xDB,
                    kCross = 0xC5;
  EXPECT_EQ(glyph6(kHorizontal)[3], 0xFC);
  EXPECT_EQ(glyph8(kHorizontal)[3], 0xFF);
  EXPECT_EQ(glyph6(kDoubleHorizontal)[2], 0xFC);
  EXPECT_EQ(glyph6(kDoubleHorizontal)[4], 0xFC);
  EXPECT_EQ(glyph6(kCross)[3], 0xFC);
  for (int r = 0; r < 8; ++r) {
    EXPECT_NE(glyph6(kVertical)[r], 0) << r;                         // top to bottom
    if (r != 3) {
      EXPECT_EQ(glyph6(kVertical)[r], glyph6(kCross)[r]);  // the cross's upright
    }
    EXPECT_EQ(glyph6(kFull)[r], 0xFC);
    EXPECT_EQ(glyph8(kFull)[r], 0xFF);
  }
}

// The tables are generated; where the generator's source font is installed, running it again
// gives the checked-in file.
TEST(Font, CheckedInTablesAreTheGeneratorsOutput) {
  const std::string font = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
  if (!std::filesystem::exists(font) || !std::filesystem::exists("/usr/bin/python3")) {
    GTEST_SKIP() << "needs python3 and xfonts-base";
  }
  auto r = test::run_process(
      {"/usr/bin/python3", test::source_dir() + "/scripts/make_font.py", font}, "", 60);
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(test::source_dir() + "/machine/font_glyphs.inc");
  std::stringstream checked_in;
  checked_in << in.rdbuf();
  EXPECT_EQ(r.out, checked_in.str());
}

}  // namespace
}  // namespace tarvic::machine
