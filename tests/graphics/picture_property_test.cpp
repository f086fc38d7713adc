// Invariants of what the graphics statements draw, on random cases against a real screen:
// a LINE lights only pixels inside the viewport, one per column or row along its major axis;
// PUT with XOR twice gives the screen back; PAINT never writes outside the viewport or past a
// closed border.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "graphics_fixture.h"

namespace tarvic::test {
namespace {

// The colour count sets two values below: scribble() draws colours from 0 to colours - 1, and the
// PAINT test fills with colours - 1.
struct Mode {
  int screen, width, height, colours;
};
constexpr Mode kModes[] = {
    {1, 320, 200, 4}, {2, 640, 200, 2}, {3, 256, 212, 16}, {5, 256, 212, 256}};

// GoogleTest builds a new fixture for each test and mode, so a test starts on its own interpreter
// and carries no viewport, array or picture over from another.
class PictureProperty : public GraphicsTest, public ::testing::WithParamInterface<Mode> {
 protected:
  // A fatal failure here keeps the test body from running, so no test measures a picture in the
  // wrong mode.
  void SetUp() override { ASSERT_EQ(run("SCREEN " + std::to_string(GetParam().screen)), 0); }
  int width() const { return GetParam().width; }
  int height() const { return GetParam().height; }
  // Takes the whole screen row by row, pixel (x, y) at y * width + x. pixel() ignores the
  // viewport, so drawing that leaked outside VIEW shows up too.
  std::vector<uint8_t> screen() {
    std::vector<uint8_t> s(size_t(width()) * height());
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x) s[size_t(y) * width() + x] = uint8_t(pixel(x, y));
    return s;
  }
  // Random pixels all over the screen.
  void scribble(std::mt19937& rng) {
    const machine::MachineOps& o = graphics::ops();
    std::uniform_int_distribution<int> colour(0, GetParam().colours - 1);
    // Only the start of each row is mapped; the cursor then steps right once per pixel. The step
    // after the last pixel doesn't matter, because the next row maps its own start.
    for (int y = 0; y < height(); ++y) {
      o.gfx_map_point(in().layer, 0, static_cast<int16_t>(y));
      for (int x = 0; x < width(); ++x) {
        o.gfx_set_colour(in().layer, graphics::drawing_attribute(in(), uint8_t(colour(rng))));
        o.gfx_write_pixel(in().layer);
        o.gfx_step_right(in().layer);
      }
    }
  }
  static std::string pair(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  }
};

// Draws random lines in random viewports and counts the lit pixels per column, or per row for a
// steep line. A count above 1 is a doubled step, and a 0 between the first and last lit position
// is a gap.
TEST_P(PictureProperty, LinesStayInTheViewportOnePixelPerStep) {
  // The fixed seed gives the same sequence on each run with the same library, so a failing case
  // can be repeated.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> near(-400, 800), far(-32767, 32767);
  for (int i = 0; i < 24; ++i) {
    // The left and top edges stay in the first half and the right and bottom ones at least one
    // further, so the corners are ordered and on the screen. At width 320, l is at most 160 and r
    // lies between l + 1 and 319.
    int l = std::uniform_int_distribution<int>(0, width() / 2)(rng);
    int t = std::uniform_int_distribution<int>(0, height() / 2)(rng);
    int r = std::uniform_int_distribution<int>(l + 1, width() - 1)(rng);
    int b = std::uniform_int_distribution<int>(t + 1, height() - 1)(rng);
    ASSERT_EQ(run("VIEW SCREEN " + pair(l, t) + "-" + pair(r, b)), 0);
    // One case in four (i = 3, 7, ... 23) takes ends from nearly the whole signed 16-bit range;
    // the others stay near enough to cross the viewport often.
    auto& pick = i % 4 == 3 ? far : near;
    int x1 = pick(rng), y1 = pick(rng), x2 = pick(rng), y2 = pick(rng);
    std::string line = "LINE " + pair(x1, y1) + "-" + pair(x2, y2);
    int err = run(line + ",1");
    // Error 6 is BASIC's Overflow, an accepted outcome for such ends; any other error fails the
    // test.
    if (err == 6) continue;  // a slope beyond 15 bits
    ASSERT_EQ(err, 0) << line;
    std::vector<uint8_t> s = screen();
    // The longer axis gets exactly one pixel per step. From (0,0) to (100,30) that is one per
    // column, while a row may hold several. At exactly 45 degrees both counts would do.
    const bool by_column = std::abs(x2 - x1) >= std::abs(y2 - y1);
    std::vector<int> per(by_column ? width() : height(), 0);
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (!s[size_t(y) * width() + x]) continue;
        ASSERT_TRUE(x >= l && x <= r && y >= t && y <= b)
            << line << " lit (" << x << "," << y << ") outside the viewport";
        ++per[by_column ? x : y];
      }
    }
    // first stays -1 when the line misses the viewport altogether, and the gap loop below then
    // doesn't run.
    int first = -1, last = -1;
    for (int k = 0; k < int(per.size()); ++k) {
      ASSERT_LE(per[k], 1) << line << " lit two pixels at " << k;
      if (per[k]) {
        if (first < 0) first = k;
        last = k;
      }
    }
    for (int k = first; first >= 0 && k <= last; ++k)
      ASSERT_EQ(per[k], 1) << line << " left a gap at " << k;
    // The same line in colour 0 covers the same pixels. Without this the next case would count the
    // leftovers as its own.
    ASSERT_EQ(run(line + ",0"), 0);  // erased again for the next case
  }
}

TEST_P(PictureProperty, PutWithXorTwiceIsTheIdentity) {
  std::mt19937 rng(7);
  // Dimensioned once, outside the loop, since BASIC refuses a second DIM of the same array. The
  // largest block, 60 by 40, is 2400 pixels, which fits with ample room even at a byte each.
  ASSERT_EQ(run("DIM A%(7000)"), 0);
  for (int i = 0; i < 8; ++i) {
    scribble(rng);
    std::vector<uint8_t> before = screen();
    int w = std::uniform_int_distribution<int>(1, 60)(rng);
    int h = std::uniform_int_distribution<int>(1, 40)(rng);
    // The corner goes no further than width - w, so the block's last column gx + w - 1 is still on
    // the screen; the same holds for the rows and for the PUT position.
    int gx = std::uniform_int_distribution<int>(0, width() - w)(rng);
    int gy = std::uniform_int_distribution<int>(0, height() - h)(rng);
    int px = std::uniform_int_distribution<int>(0, width() - w)(rng);
    int py = std::uniform_int_distribution<int>(0, height() - h)(rng);
    std::string get = "GET " + pair(gx, gy) + "-" + pair(gx + w - 1, gy + h - 1) + ",A%";
    std::string put = "PUT " + pair(px, py) + ",A%";
    ASSERT_EQ(run(get), 0) << get;
    // PUT without an action means XOR, so this call and the next, which names it, must cancel out.
    // That checks the default as well.
    ASSERT_EQ(run(put), 0) << put;
    ASSERT_EQ(run(put + ",XOR"), 0) << put;
    ASSERT_TRUE(screen() == before) << get << ":" << put << " twice changed the screen";
  }
}

TEST_P(PictureProperty, GetThenPutWithPsetCopiesTheBlock) {
  std::mt19937 rng(5);
  scribble(rng);
  // Both corners belong to the block: 34 - 3 + 1 = 32 columns and 24 - 5 + 1 = 20 rows. The copy
  // at (100,150) fits the smallest width and height and doesn't overlap the source, so one
  // snapshot holds both.
  ASSERT_EQ(run("DIM A%(3000):GET (3,5)-(34,24),A%:PUT (100,150),A%,PSET"), 0);
  std::vector<uint8_t> s = screen();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(s[size_t(150 + y) * width() + 100 + x], s[size_t(5 + y) * width() + 3 + x])
          << x << "," << y;
}

// The pixels a fill may reach: 4-connected to the seed without crossing the border colour or
// leaving the viewport.
std::vector<bool> reachable(const std::vector<uint8_t>& s, int w, int h, int sx, int sy,
                            uint8_t border, int l, int t, int r, int b) {
  std::vector<bool> seen(s.size(), false);
  std::queue<std::pair<int, int>> q;
  // The seed is queued untested, so the caller must pass a point inside the viewport that isn't
  // border coloured.
  q.push({sx, sy});
  seen[size_t(sy) * w + sx] = true;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop();
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int nx = x + dx[k], ny = y + dy[k];
      // The viewport test comes before the index is formed, which keeps a neighbour off the screen
      // from reading outside the vector.
      if (nx < l || nx > r || ny < t || ny > b) continue;
      size_t at = size_t(ny) * w + nx;
      if (seen[at] || s[at] == border) continue;
      // Marked when queued, not when taken out, so a pixel reached from several neighbours enters
      // the queue once.
      seen[at] = true;
      q.push({nx, ny});
    }
  }
  (void)h;
  return seen;
}

TEST_P(PictureProperty, PaintStaysInsideItsBorderAndTheViewport) {
  std::mt19937 rng(3);
  // With two colours paint is 1, the border colour itself, so SCREEN 2 tests a fill in its own
  // border's colour; the other modes use 3, 15 and 255.
  const uint8_t border = 1, paint = uint8_t(GetParam().colours - 1);
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(run("CLS 0"), 0);
    int l = std::uniform_int_distribution<int>(0, 40)(rng);
    int t = std::uniform_int_distribution<int>(0, 40)(rng);
    int r = std::uniform_int_distribution<int>(width() - 60, width() - 1)(rng);
    int b = std::uniform_int_distribution<int>(height() - 60, height() - 1)(rng);
    ASSERT_EQ(run("VIEW SCREEN " + pair(l, t) + "-" + pair(r, b)), 0);
    // A closed polygon around a centre, its corners at random distances, some beyond the
    // viewport.
    int cx = (l + r) / 2, cy = (t + b) / 2;
    int corners = std::uniform_int_distribution<int>(3, 9)(rng);
    std::string draw;
    std::vector<std::pair<int, int>> pts;
    for (int k = 0; k < corners; ++k) {
      // Corners are at most 120 degrees apart and at least 10 pixels out, so the centre lies
      // inside the polygon, clear of its edges, and can serve as the seed.
      double a = 6.2831853 * k / corners;
      double d = std::uniform_real_distribution<double>(10, 160)(rng);
      pts.push_back({cx + int(d * std::cos(a)), cy - int(d * std::sin(a))});
    }
    for (int k = 0; k < corners; ++k) {
      auto [x1, y1] = pts[k];
      // The modulo joins the last corner to the first; an open outline would let the fill out.
      auto [x2, y2] = pts[(k + 1) % corners];
      ASSERT_EQ(run("LINE " + pair(x1, y1) + "-" + pair(x2, y2) + "," + std::to_string(border)), 0);
    }
    // Random specks of border colour inside make the region ragged.
    for (int k = 0; k < 30; ++k) {
      int x = cx + std::uniform_int_distribution<int>(-30, 30)(rng);
      int y = cy + std::uniform_int_distribution<int>(-30, 30)(rng);
      // The centre is left out because a seed of border colour would leave nothing to fill.
      if (x != cx || y != cy) run("PSET " + pair(x, y) + "," + std::to_string(border));
    }
    // Taken before PAINT, since the expected region must be worked out on the unfilled picture.
    std::vector<uint8_t> before = screen();
    std::vector<bool> may = reachable(before, width(), height(), cx, cy, border, l, t, r, b);
    ASSERT_EQ(
        run("PAINT " + pair(cx, cy) + "," + std::to_string(paint) + "," + std::to_string(border)),
        0);
    std::vector<uint8_t> after = screen();
    size_t painted = 0;
    for (size_t at = 0; at < after.size(); ++at) {
      if (after[at] == before[at]) continue;
      ASSERT_TRUE(may[at]) << "painted (" << at % width() << "," << at / width()
                           << ") beyond the border or the viewport, case " << i;
      ++painted;
    }
    // Counts the seed as well. CLS leaves 0 and the drawing adds only border colour, so each
    // reachable pixel should change once.
    size_t room = static_cast<size_t>(std::count(may.begin(), may.end(), true));
    // The runs are followed to every row they touch: the whole region is filled.
    EXPECT_EQ(painted, room - (before[size_t(cy) * width() + cx] == paint ? 1 : 0)) << i;
    EXPECT_EQ(after[size_t(cy) * width() + cx], paint);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PictureProperty, ::testing::ValuesIn(kModes), [](const auto& info) {
  return "Screen" + std::to_string(info.param.screen);
});

}  // namespace
}  // namespace tarvic::test
