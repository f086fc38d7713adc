// Sixels as the terminal reads them: decoded again by libsixel, every pixel has its colour
// (to the percent a sixel palette holds).
#include "frontend/sixel_picture.h"

#include <gtest/gtest.h>
#include <sixel/sixel.h>

#include <cstdlib>

namespace tarvic::frontend {
namespace {

TEST(SixelPicture, DecodesBackToTheSamePixelsScaled) {
  Picture p;
  p.resize(5, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) p.row(y)[x] = kCgaColours[(x + 3 * y) % 16];
  }
  std::string s = sixel_image(p, 2, 3);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.substr(0, 2), "\x1bP");
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int w = 0, h = 0, n = 0;
  ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(s.data()),
                                               static_cast<int>(s.size()), &pixels, &w, &h,
                                               &palette, &n, nullptr)));
  ASSERT_EQ(w, 10);
  ASSERT_EQ(h, 12);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Sixel colours are percentages: each channel comes back within 3 of 255ths.
      const unsigned char* c = palette + 3 * pixels[y * w + x];
      const Rgb want = p.at(x / 2, y / 3);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(c[k], (want >> (16 - 8 * k)) & 0xFF, 3) << x << "," << y << " channel " << k;
      }
    }
  }
  std::free(pixels);
  std::free(palette);
}

}  // namespace
}  // namespace tarvic::frontend
