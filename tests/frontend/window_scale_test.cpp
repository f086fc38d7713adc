// Whole-number scaling of each picture in windows of a few sizes.
#include "frontend/window_scale.h"

#include <gtest/gtest.h>

namespace tarvic::frontend {
namespace {

TEST(WindowScale, WholeNumbersNearFourByThreeCentred) {
  struct Case {
    int w, h, pw, ph, area_w, area_h, sx, sy;
  };
  const Case cases[] = {
      {640, 200, 5, 12, 640, 400, 1, 2},    // 80-column text: twice as high
      {640, 200, 5, 12, 1920, 1080, 2, 5},  // full screen: 1280 x 1000
      {320, 200, 5, 6, 640, 400, 2, 2},     // 40 columns
      {256, 212, 53, 48, 1024, 768, 4, 3},  // SCREEN 3
      {512, 212, 53, 96, 1024, 768, 2, 3},  // SCREEN 4
      {640, 200, 5, 12, 300, 150, 1, 1},    // too small a window: 1x, overhanging
  };
  for (const Case& c : cases) {
    const Placement p = place_picture(c.w, c.h, c.pw, c.ph, c.area_w, c.area_h);
    EXPECT_EQ(p.scale_x, c.sx) << c.w << " in " << c.area_w << "x" << c.area_h;
    EXPECT_EQ(p.scale_y, c.sy) << c.w << " in " << c.area_w << "x" << c.area_h;
    EXPECT_EQ(p.x, (c.area_w - c.w * c.sx) / 2);
    EXPECT_EQ(p.y, (c.area_h - c.h * c.sy) / 2);
  }
}

}  // namespace
}  // namespace tarvic::frontend
