// The viewport, the window and PMAP.
#include "graphics/view_window.h"

#include <utility>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "graphics/coordinates.h"
#include "graphics/display_link.h"
#include "graphics/graphics_reset.h"
#include "graphics/line.h"
#include "graphics/statement_args.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/eval_arith.h"

namespace tarvic::graphics {

namespace {

struct IntPair {
  int16_t x, y;
};

// Plain "(x, y)" in whole numbers, with no STEP form.
IntPair int_pair(Interp& in) {
  expect_char(in, '(');
  int16_t x = eval_int(in);
  expect_char(in, ',');
  int16_t y = eval_int(in);
  expect_char(in, ')');
  return IntPair{x, y};
}

// Sorted as unsigned values, so that a negative corner counts as beyond the screen's edge.
void sort_unsigned(int16_t& a, int16_t& b) {
  if (static_cast<uint16_t>(a) > static_cast<uint16_t>(b)) std::swap(a, b);
}

// The border lies one pixel outside the viewport, so the viewport is opened to the full screen
// while the box is drawn: a left edge of 10 puts the border at 9. Only the four edges and the line
// style are restored; other changes to the state stay.
void draw_view_border(Interp& in, uint8_t colour) {
  GraphicsState& g = in.gfx;
  GraphicsState kept = g;
  g.view_left = g.view_top = 0;
  g.view_right = g.max_x;
  g.view_bottom = g.max_y;
  g.line_style = 0xFFFF;
  set_drawing_colour(in, colour);
  auto grow = [](int16_t v, int d) { return static_cast<int16_t>(v + d); };
  draw_box(in, Point{grow(kept.view_left, -1), grow(kept.view_top, -1)},
           Point{grow(kept.view_right, 1), grow(kept.view_bottom, 1)});
  g.view_left = kept.view_left;
  g.view_right = kept.view_right;
  g.view_top = kept.view_top;
  g.view_bottom = kept.view_bottom;
  g.line_style = kept.line_style;
}

}  // namespace

void view_statement(Interp& in) {
  require_graphics(in);
  GraphicsState& g = in.gfx;
  // The old viewport goes before anything is parsed. VIEW alone therefore needs nothing more than
  // the refresh, and a later error leaves the viewport reset rather than as it was.
  ModeInfo mode = reset_viewport(in);
  ops().gfx_set_clip(in.layer, 0, mode.max_x, 0, mode.max_y);  // the machine agrees at once
  if (at_statement_end(in)) return view_refresh(in);

  bool screen = current_char(in) == tok::Screen;
  if (screen) next_char(in);
  // The first corner may be omitted: "-(x, y)" starts at 0,0.
  IntPair a{0, 0};
  if (current_char(in) != tok::Minus) a = int_pair(in);
  expect_char(in, tok::Minus);
  IntPair b = int_pair(in);
  if (a.x == b.x || a.y == b.y) raise_error(Err::IllegalFunctionCall);
  sort_unsigned(a.x, b.x);
  sort_unsigned(a.y, b.y);
  // After sorting, b holds the larger unsigned values, so testing b covers both corners. With x
  // values -5 and 100, -5 counts as 65531, lands in b.x and is rejected.
  if (static_cast<uint16_t>(b.x) > static_cast<uint16_t>(mode.max_x) ||
      static_cast<uint16_t>(b.y) > static_cast<uint16_t>(mode.max_y))
    raise_error(Err::IllegalFunctionCall);
  bool has_fill = false, has_border = false;
  uint8_t fill = 0, border = 0;
  if (next_position(in)) {
    // An empty fill position is allowed: ",,5" gives border 5 and no fill.
    if (current_char(in) != ',') {
      fill = eval_byte(in);
      has_fill = true;
    }
    if (next_position(in)) {
      border = eval_byte(in);
      has_border = true;
    }
  }
  // Stored only once every argument has been accepted, so an error cannot leave half a viewport.
  // The edges must be in place before the fill and the border, which saves and restores them.
  g.view_left = a.x;
  g.view_right = b.x;
  g.view_top = a.y;
  g.view_bottom = b.y;
  // Without SCREEN later coordinates count from the viewport's top left corner; with it the offset
  // stays as reset_viewport left it. The fill below uses absolute points either way.
  if (!screen) g.view_offset = Point{a.x, a.y};
  if (has_fill) {
    set_drawing_colour(in, fill);
    fill_box(in, Point{a.x, a.y}, Point{b.x, b.y});
  }
  if (has_border) draw_view_border(in, border);
  g.view_active = true;
  g.view_screen = screen;
  view_refresh(in);
}

void stmt_window(Interp& in) {
  require_graphics(in);
  GraphicsState& g = in.gfx;
  // Cleared first, so an error in the arguments leaves no window active.
  g.window_active = g.window_screen = false;
  if (at_statement_end(in)) return window_recompute(in);
  bool screen = current_char(in) == tok::Screen;
  if (screen) next_char(in);
  auto single_pair = [&in](Single& x, Single& y) {
    expect_char(in, '(');
    x = number_to_single(in, eval_number(in));
    expect_char(in, ',');
    y = number_to_single(in, eval_number(in));
    expect_char(in, ')');
  };
  Single x1, y1, x2, y2;
  single_pair(x1, y1);
  expect_char(in, tok::Minus);
  single_pair(x2, y2);
  int cx = single_compare(x1, x2), cy = single_compare(y1, y2);
  // Equal edges would give a window with no width or height. The swaps below then guarantee win_x1
  // < win_x2 and win_y1 < win_y2: (10, 5)-(-10, -5) is stored as -10, -5, 10, 5.
  if (cx == 0 || cy == 0) raise_error(Err::IllegalFunctionCall);
  if (cx > 0) std::swap(x1, x2);
  if (cy > 0) std::swap(y1, y2);
  g.win_x1 = x1;
  g.win_y1 = y1;
  g.win_x2 = x2;
  g.win_y2 = y2;
  g.window_active = true;
  g.window_screen = screen;
  window_recompute(in);
}

// Selectors 0 and 1 map a world x or y to an integer physical one; 2 and 3 go the other way,
// converting the argument to an integer first. Both arguments are parsed before the selector is
// checked.
Value fn_pmap(Interp& in, FnArgs&) {
  require_graphics(in);
  expect_char(in, '(');
  Single v = number_to_single(in, eval_number(in));
  expect_char(in, ',');
  int16_t n = eval_int(in);
  expect_char(in, ')');
  switch (n) {
    case 0:
      return int_value(map_world_x(in, v));
    case 1:
      return int_value(map_world_y(in, v));
    case 2:
      return number_value(Number::single(map_phys_x(in, s_cint(v))));
    case 3:
      return number_value(Number::single(map_phys_y(in, s_cint(v))));
    default:
      raise_error(Err::IllegalFunctionCall);
  }
}

}  // namespace tarvic::graphics
