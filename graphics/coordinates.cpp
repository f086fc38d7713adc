// Points, the window mapping and the viewport tests.
#include "graphics/coordinates.h"

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"

namespace tarvic::graphics {

// Turns the coordinates of graphics statements into absolute pixels and tests them against the
// viewport. parse_point reads a pair, maps it through the window's corners and scales if a window
// is active, adds the view offset and records the result as the last point. Those scales come from
// window_recompute, which must run again whenever the window, the viewport sizes or the view
// offset change. The arithmetic helpers pass each result through the evaluator's overflow check.
Single s_add(Interp& in, Single a, Single b) {
  return checked(in, single_add(a, b));
}
Single s_sub(Interp& in, Single a, Single b) {
  return checked(in, single_sub(a, b));
}
Single s_mul(Interp& in, Single a, Single b) {
  return checked(in, single_mul(a, b));
}
Single s_div(Interp& in, Single a, Single b) {
  return checked(in, single_div(a, b));
}
Single s_int(int32_t v) {
  return int_to_single_wide(v);
}
int16_t s_cint(Single s) {
  IntResult r = single_to_int(s);
  if (r.status != NumStatus::Ok) raise_error(Err::Overflow);
  return r.value;
}

int16_t map_world_x(Interp& in, Single wx) {
  const GraphicsState& g = in.gfx;
  return s_cint(s_mul(in, s_sub(in, wx, g.win_x1), g.sx));
}

// With win_y1 0, win_y2 100 and view_h 199, sy is 1.99: an upward window puts world 100 at row 0
// and world 0 at row 199.
int16_t map_world_y(Interp& in, Single wy) {
  const GraphicsState& g = in.gfx;
  // WINDOW puts world Y upward: the top row is Y2.
  Single d =
      g.window_active && !g.window_screen ? s_sub(in, g.win_y2, wy) : s_sub(in, wy, g.win_y1);
  return s_cint(s_mul(in, d, g.sy));
}

Single map_phys_x(Interp& in, int16_t px) {
  const GraphicsState& g = in.gfx;
  return s_add(in, s_mul(in, s_int(px), g.inv_sx), g.win_x1);
}

Single map_phys_y(Interp& in, int16_t py) {
  const GraphicsState& g = in.gfx;
  Single scaled = s_mul(in, s_int(py), g.inv_sy);
  if (g.window_active && !g.window_screen) return s_sub(in, g.win_y2, scaled);
  return s_add(in, scaled, g.win_y1);
}

namespace {

// Pixel coordinates wrap at 16 bits, as the machine's additions do; the clippers then see
// wherever the point landed.
int16_t wrap16(int32_t v) {
  // 32760 + 10 becomes -32766.
  return static_cast<int16_t>(static_cast<uint16_t>(v));
}

void set_last_point(Interp& in, Point p) {
  GraphicsState& g = in.gfx;
  g.LastPoint = g.line_end = p;
  g.pen.frac_x = g.pen.frac_y = 128;
}

}  // namespace

Point world_to_screen(Interp& in, WorldPoint w) {
  const GraphicsState& g = in.gfx;
  int16_t x = map_world_x(in, w.x), y = map_world_y(in, w.y);
  return Point{wrap16(x + g.view_offset.x), wrap16(y + g.view_offset.y)};
}

Point parse_point(Interp& in) {
  GraphicsState& g = in.gfx;
  bool step = current_char(in) == tok::Step;
  if (step) next_char(in);
  expect_char(in, '(');
  Point p;
  if (g.window_active) {
    Single wx = number_to_single(in, eval_number(in));
    expect_char(in, ',');
    Single wy = number_to_single(in, eval_number(in));
    expect_char(in, ')');
    if (step) {
      wx = s_add(in, wx, g.WorldLastPoint.x);
      wy = s_add(in, wy, g.WorldLastPoint.y);
    }
    // The unrounded world point is kept, so small steps add up: at scale 1, three steps of 0.4
    // from 0 land on pixels 0, 1 and 1.
    g.WorldLastPoint = WorldPoint{wx, wy};
    p = world_to_screen(in, g.WorldLastPoint);
  } else {
    int16_t x = eval_int(in);
    expect_char(in, ',');
    int16_t y = eval_int(in);
    expect_char(in, ')');
    // LastPoint is already absolute, so a step must not add the view offset again. With the offset
    // at 10 and the last x at 50, 5 means 15 and STEP 5 means 55.
    Point base = step ? g.LastPoint : g.view_offset;
    p = Point{wrap16(x + base.x), wrap16(y + base.y)};
  }
  set_last_point(in, p);
  return p;
}

Point parse_first_point(Interp& in) {
  if (current_char(in) == '@') next_char(in);
  // Returns without touching the last point or the pen's fractions; the caller reads the minus
  // itself.
  if (current_char(in) == tok::Minus) return in.gfx.LastPoint;
  return parse_point(in);
}

bool point_inside(const Interp& in, int32_t x, int32_t y) {
  const GraphicsState& g = in.gfx;
  return x >= g.view_left && x <= g.view_right && y >= g.view_top && y <= g.view_bottom;
}

// Zero exactly when point_inside holds. Two points whose codes share a bit lie beyond the same
// edge, so the line between them misses the viewport.
unsigned outcode(const Interp& in, int32_t x, int32_t y) {
  const GraphicsState& g = in.gfx;
  return (x < g.view_left ? 1u : 0u) | (x > g.view_right ? 2u : 0u) | (y < g.view_top ? 4u : 0u) |
         (y > g.view_bottom ? 8u : 0u);
}

void window_recompute(Interp& in) {
  GraphicsState& g = in.gfx;
  if (!g.window_active) {
    g.win_x1 = g.win_y1 = Single{};
    g.win_x2 = g.view_w;
    g.win_y2 = g.view_h;
  }
  // Leaves before the divisions below, which would divide by these zero sizes.
  if (is_zero(g.view_w) || is_zero(g.view_h)) {  // a text mode has no picture to map onto
    g.sx = g.sy = g.inv_sx = g.inv_sy = kSingleOne;
    g.WorldLastPoint = WorldPoint{};
    return;
  }
  g.win_w = s_sub(in, g.win_x2, g.win_x1);
  g.win_h = s_sub(in, g.win_y2, g.win_y1);
  g.sx = s_div(in, g.view_w, g.win_w);
  g.sy = s_div(in, g.view_h, g.win_h);
  g.inv_sx = s_div(in, g.win_w, g.view_w);
  g.inv_sy = s_div(in, g.win_h, g.view_h);
  // Without a window parse_point moves only LastPoint, so the world point is derived from it here,
  // after the scales map_phys_x and map_phys_y use.
  g.WorldLastPoint.x = map_phys_x(in, wrap16(g.LastPoint.x - g.view_offset.x));
  g.WorldLastPoint.y = map_phys_y(in, wrap16(g.LastPoint.y - g.view_offset.y));
}

}  // namespace tarvic::graphics
