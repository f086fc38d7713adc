// Lines and boxes.
#include "graphics/line.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/error.h"
#include "core/interp.h"
#include "graphics/coordinates.h"
#include "graphics/display_link.h"

namespace tarvic::graphics {

namespace {

// The point where the line (a1, b1)-(a2, b2) crosses a = e, along b: the slope's quotient and
// remainder, the remainder's share rounded half away from zero.
int32_t cross_at(int32_t a1, int32_t b1, int32_t a2, int32_t b2, int32_t e) {
  int64_t da = a2 - a1, db = b2 - b1;
  // clip_point is reached only when the two ends share no violated edge, so they differ along a
  // and da is not 0 there.
  if (da == 0) raise_error(Err::DivisionByZero);
  int64_t q = db / da, r = db % da;
  if (q > 32767 || q < -32768) raise_error(Err::Overflow);
  int64_t t = e - a1;
  int64_t num = r * t;
  // Adding half the divisor before dividing rounds the magnitude, and the sign is put back after.
  // For (0, 0)-(10, 3) at e = 5, num is 15 and the share (30 + 10) / 20 = 2, from 1.5.
  int64_t share = (std::llabs(num) * 2 + std::llabs(da)) / (2 * std::llabs(da));
  if ((num < 0) != (da < 0)) share = -share;
  int64_t v = b1 + q * t + share;
  if (v > 32767 || v < -32768) raise_error(Err::Overflow);
  return static_cast<int32_t>(v);
}

// Moves (x, y), outside the viewport by `code`, onto its first violated edge.
void clip_point(const Interp& in, unsigned code, int32_t& x, int32_t& y, int32_t ox, int32_t oy) {
  const GraphicsState& g = in.gfx;
  if (code & 1) {
    y = cross_at(x, y, ox, oy, g.view_left);
    x = g.view_left;
  } else if (code & 2) {
    y = cross_at(x, y, ox, oy, g.view_right);
    x = g.view_right;
  } else if (code & 4) {
    // For the top and bottom edges x and y swap roles, so cross_at solves for x at a given y.
    x = cross_at(y, x, oy, ox, g.view_top);
    y = g.view_top;
  } else {
    x = cross_at(y, x, oy, ox, g.view_bottom);
    y = g.view_bottom;
  }
}

}  // namespace

// Each pass moves one end onto one edge and tests again, so an end beyond a corner may need two
// passes. With the left edge at 0, (-10, 5)-(10, 15) first becomes (0, 10)-(10, 15). The arguments
// may have been moved even when the result is false.
bool clip_line(const Interp& in, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  for (;;) {
    unsigned c1 = outcode(in, x1, y1), c2 = outcode(in, x2, y2);
    if ((c1 | c2) == 0) return true;
    if (c1 & c2) return false;
    if (c1)
      clip_point(in, c1, x1, y1, x2, y2);
    else
      clip_point(in, c2, x2, y2, x1, y1);
  }
}

void draw_line(Interp& in, int16_t ax, int16_t ay, int16_t bx, int16_t by) {
  GraphicsState& g = in.gfx;
  int32_t x1 = ax, y1 = ay, x2 = bx, y2 = by;
  if (clip_line(in, x1, y1, x2, y2)) {
    // Drawn downward; a level line from its second point toward its first.
    if (y1 < y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    // Now (x2, y2) is the start, (x1, y1) the end.
    const machine::MachineOps& o = ops();
    machine::MachineLayer& m = in.layer;
    void (*horizontal)(machine::MachineLayer&) = x1 >= x2 ? o.gfx_step_right : o.gfx_step_left;
    int32_t dx = std::abs(x1 - x2), dy = y1 - y2;
    void (*major_step)(machine::MachineLayer&) = dx >= dy ? horizontal : o.gfx_step_down;
    void (*minor_step)(machine::MachineLayer&) = dx >= dy ? o.gfx_step_down : horizontal;
    int32_t major = dx >= dy ? dx : dy, minor = dx >= dy ? dy : dx;
    o.gfx_map_point(m, static_cast<int16_t>(x2), static_cast<int16_t>(y2));
    // Starting at half the major length centres the minor steps. With major 4 and minor 2, the
    // pixels lie at minor offsets 0, 1, 1, 2, 2. A single point has major 0 and the loop writes it
    // once.
    int32_t e = major / 2;
    uint16_t style = g.line_style;
    for (int32_t i = 0; i <= major; ++i) {
      bool lit = style & 0x8000;
      // The tested bit re-enters at the bottom, so the mask repeats every 16 pixels; unlit pixels
      // are left as they were.
      style = static_cast<uint16_t>(style << 1 | (lit ? 1 : 0));
      if (lit) o.gfx_write_pixel(m);
      e += minor;
      if (e >= major) {
        e -= major;
        minor_step(m);
      }
      major_step(m);
    }
    // Saved so that the next line continues the pattern where this one stopped, as the sides of a
    // box do.
    g.line_style = style;
  }
  g.line_end = g.LastPoint;
}

void draw_box(Interp& in, Point a, Point b) {
  draw_line(in, a.x, b.y, b.x, b.y);
  draw_line(in, a.x, a.y, b.x, a.y);
  draw_line(in, b.x, a.y, b.x, b.y);
  draw_line(in, a.x, a.y, a.x, b.y);
}

void fill_box(Interp& in, Point a, Point b) {
  const GraphicsState& g = in.gfx;
  int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  int32_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  // Without this return, clamping a box wholly outside would leave right below left, and the width
  // would wrap to a huge run.
  if (right < g.view_left || left > g.view_right || bottom < g.view_top || top > g.view_bottom)
    return;
  left = std::max<int32_t>(left, g.view_left);
  right = std::min<int32_t>(right, g.view_right);
  top = std::max<int32_t>(top, g.view_top);
  bottom = std::min<int32_t>(bottom, g.view_bottom);
  const machine::MachineOps& o = ops();
  machine::MachineLayer& m = in.layer;
  o.gfx_map_point(m, static_cast<int16_t>(left), static_cast<int16_t>(top));
  auto width = static_cast<uint16_t>(right - left + 1);
  for (int32_t y = top; y <= bottom; ++y) {
    machine::GfxPosition row = o.gfx_get_position(m);
    o.gfx_fill_run(m, width);
    // Back to the left end, so that the step down starts there wherever the run left the cursor.
    o.gfx_set_position(m, row);
    o.gfx_step_down(m);
  }
}

}  // namespace tarvic::graphics
