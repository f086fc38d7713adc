// The arithmetic of the graphics statements that needs no picture: the line clipper, the circle
// iteration and its angle parameters, the aspect scaling and PAINT's span queue.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "core/error.h"
#include "graphics/circle.h"
#include "graphics/line.h"
#include "graphics/span_queue.h"
#include "graphics_fixture.h"

namespace tarvic::test {
namespace {

using graphics::Point;

class ClipTest : public GraphicsTest {
 protected:
  ClipTest() {
    auto& g = in().gfx;
    g.view_left = 10;
    g.view_right = 109;
    g.view_top = 20;
    g.view_bottom = 69;
  }
};

struct ClipCase {
  int x1, y1, x2, y2;
  bool visible;
  int cx1, cy1, cx2, cy2;
};

TEST_F(ClipTest, LinesAreCutAtTheViewportEdges) {
  const ClipCase cases[] = {
      {20, 30, 50, 40, true, 20, 30, 50, 40},                // inside: untouched
      {0, 30, 200, 30, true, 10, 30, 109, 30},               // level, across both sides
      {50, 0, 50, 100, true, 50, 20, 50, 69},                // upright, across top and bottom
      {0, 0, 5, 100, false, 0, 0, 0, 0},                     // wholly left
      {0, 20, 20, 40, true, 10, 30, 20, 40},                 // slope 1 from the left edge
      {0, 25, 15, 10, false, 0, 0, 0, 0},                    // passes outside the corner
      {-32767, -32767, 32767, 32767, true, 20, 20, 69, 69},  // the far diagonal
  };
  for (const ClipCase& c : cases) {
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    bool visible = graphics::clip_line(in(), x1, y1, x2, y2);
    EXPECT_EQ(visible, c.visible) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    if (visible && c.visible) {
      EXPECT_EQ((std::pair{x1, y1}), (std::pair{c.cx1, c.cy1})) << c.x1 << "," << c.y1;
      EXPECT_EQ((std::pair{x2, y2}), (std::pair{c.cx2, c.cy2})) << c.x2 << "," << c.y2;
    }
  }
}

TEST_F(ClipTest, RemainderIsRoundedHalfAwayFromZero) {
  // Slope 1/2 from (0, 20): at x = 10 the exact y is 25; at x = 11 it would be 25.5.
  int32_t x1 = 0, y1 = 20, x2 = 40, y2 = 40;
  ASSERT_TRUE(graphics::clip_line(in(), x1, y1, x2, y2));
  EXPECT_EQ(y1, 25);
  x1 = -1, y1 = 20, x2 = 39, y2 = 40;  // at x = 10: 20 + 11/2 = 25.5 -> 26
  ASSERT_TRUE(graphics::clip_line(in(), x1, y1, x2, y2));
  EXPECT_EQ(y1, 26);
}

TEST_F(ClipTest, SlopeBeyondFifteenBitsIsOverflow) {
  int32_t x1 = 9, y1 = -32768, x2 = 10, y2 = 32767;  // slope 65535 crossing the left edge
  EXPECT_THROW(
      {
        try {
          graphics::clip_line(in(), x1, y1, x2, y2);
        } catch (const BasicError& e) {
          EXPECT_EQ(e.number, 6);
          throw;
        }
      },
      BasicError);
}

TEST(CircleIteration, PointsLieWithinHalfAPixelOfTheCircle) {
  for (int r : {1, 2, 5, 10, 50, 100, 1000}) {
    int last_y = -1;
    graphics::circle_octant(static_cast<int16_t>(r), [&](int32_t x, int32_t y) {
      EXPECT_EQ(y, last_y + 1) << "one point per row in the octant, r=" << r;
      last_y = y;
      EXPECT_GE(x + 1, y);  // the last point may step past the diagonal
      double d = std::sqrt(double(x) * x + double(y) * y);
      EXPECT_LT(std::fabs(d - r), 1.0) << "r=" << r << " x=" << x << " y=" << y;
    });
    EXPECT_GE(last_y, static_cast<int>(r * 0.7071) - 1) << "ends on the diagonal, r=" << r;
  }
}

TEST(CircleIteration, RadiusZeroIsOnePoint) {
  int points = 0;
  graphics::circle_octant(0, [&](int32_t x, int32_t y) {
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ++points;
  });
  EXPECT_EQ(points, 1);
}

TEST(CircleAspect, OffsetsScaleRoundedToNearest) {
  EXPECT_EQ(graphics::scale_offset(50, 256), 50);
  EXPECT_EQ(graphics::scale_offset(50, 0), 0);
  EXPECT_EQ(graphics::scale_offset(50, 128), 25);
  EXPECT_EQ(graphics::scale_offset(3, 128), 2);     // 1.5 rounds up
  EXPECT_EQ(graphics::scale_offset(100, 213), 83);  // SCREEN 1's factor: 83.2
}

class AngleTest : public GraphicsTest {};

TEST_F(AngleTest, ParameterRisesWithTheAngle) {
  const int16_t r = 100, l = graphics::octant_length(r);
  EXPECT_EQ(l, 71);
  int32_t last = -1;
  for (int i = 0; i < 628; i += 7) {
    float theta = i / 100.0f;
    // The single of the host float: same mantissa, exponent biased two more.
    uint32_t bits;
    std::memcpy(&bits, &theta, 4);
    Single s{bits == 0 ? 0u : ((((bits >> 23) & 0xFF) + 2) << 24) | (bits & 0x7FFFFF)};
    int32_t p = graphics::angle_parameter(in(), s, r, l);
    EXPECT_GE(p, last) << theta;
    EXPECT_LE(p, 8 * l);
    last = p;
  }
}

TEST_F(AngleTest, AFullTurnIsIllegal) {
  Single two_pi{0x83490FDBu};
  try {
    graphics::angle_parameter(in(), two_pi, 100, 71);
    ADD_FAILURE() << "2 pi was accepted";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 5);
  }
}

class SpanQueueTest : public GraphicsTest {};

TEST_F(SpanQueueTest, FirstInFirstOutAcrossTheWrap) {
  // 40 bytes: four entries fit before the end, the pointers wrap after them.
  const uint16_t start = in().ArrayEnd;
  graphics::SpanQueue q(in(), start, static_cast<uint16_t>(start + 40));
  uint16_t next_in = 0, next_out = 0;
  for (int round = 0; round < 20; ++round) {
    q.push(graphics::Span{{next_in, 7}, next_in, graphics::kSpanDown});
    ++next_in;
    if (round % 3 != 2) continue;
    graphics::Span s;
    while (q.pop(s)) {
      EXPECT_EQ(s.length, next_out);
      EXPECT_EQ(s.position.a, next_out);
      EXPECT_EQ(s.position.b, 7);
      ++next_out;
    }
  }
  EXPECT_EQ(next_out, 18);
}

TEST_F(SpanQueueTest, ReachingTheCapacityIsOutOfMemory) {
  const uint16_t start = in().ArrayEnd;
  graphics::SpanQueue q(in(), start, static_cast<uint16_t>(start + 36));  // four entries' room
  for (int i = 0; i < 3; ++i) q.push(graphics::Span{});
  try {
    q.push(graphics::Span{});
    ADD_FAILURE() << "the fourth entry filled the gap";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 7);
  }
  EXPECT_EQ(q.count(), 27);
}

}  // namespace
}  // namespace tarvic::test
