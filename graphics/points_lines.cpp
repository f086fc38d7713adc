// Points and lines.
#include "graphics/points_lines.h"

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "graphics/coordinates.h"
#include "graphics/display_link.h"
#include "graphics/line.h"
#include "graphics/statement_args.h"
#include "values/eval.h"
#include "values/eval_arith.h"

namespace tarvic::graphics {

namespace {

// The point and colour are parsed and the drawing colour is set before the inside test, so a point
// outside draws nothing but still changes the colour and still raises argument errors.
// gfx_map_point places the graphics cursor that gfx_write_pixel then uses.
void set_point(Interp& in, uint8_t default_colour) {
  require_graphics(in);
  Point p = parse_point(in);
  uint8_t colour = default_colour;
  if (next_position(in)) colour = optional_colour(in, default_colour);
  set_drawing_colour(in, colour);
  if (!point_inside(in, p.x, p.y)) return;
  ops().gfx_map_point(in.layer, p.x, p.y);
  ops().gfx_write_pixel(in.layer);
}

int16_t number_to_int(Interp& in, const Number& n) {
  return value_to_int(in, number_value(n));
}

enum class LineKind { Line, Box, FilledBox };

}  // namespace

void stmt_pset(Interp& in) {
  set_point(in, graphics_foreground(in));
}

void stmt_preset(Interp& in) {
  set_point(in, 0);
}

void line_statement(Interp& in) {
  require_graphics(in);
  GraphicsState& g = in.gfx;
  Point a = parse_first_point(in);
  expect_char(in, tok::Minus);
  Point b = parse_point(in);
  uint8_t colour = graphics_foreground(in);
  // Solid from the start, because an error raised during an earlier LINE can skip the reset at the
  // end.
  g.line_style = 0xFFFF;
  LineKind kind = LineKind::Line;
  bool styled = false;
  uint16_t style = 0xFFFF;
  if (next_position(in)) {
    colour = optional_colour(in, colour);
    if (next_position(in)) {
      // In ",,BF" the first comma opens the colour and the second this position; one next_char
      // shows the F and another steps past it. A comma here means a style without a box, as in
      // ",,,&HF0F0".
      if (current_char(in) == 'B') {
        kind = next_char(in) == 'F' ? LineKind::FilledBox : LineKind::Box;
        if (kind == LineKind::FilledBox) next_char(in);
      } else if (current_char(in) != ',') {
        raise_error(Err::Syntax);
      }
      if (next_position(in)) {
        style = static_cast<uint16_t>(eval_int(in));  // BF evaluates it and draws solid
        styled = kind != LineKind::FilledBox;
      } else if (kind == LineKind::Line) {
        raise_error(Err::Syntax);
      }
    }
  }
  set_drawing_colour(in, colour);
  // Set only now, so an error while parsing the style leaves the shared style solid.
  if (styled) g.line_style = style;
  switch (kind) {
    case LineKind::Line:
      draw_line(in, a.x, a.y, b.x, b.y);
      break;
    case LineKind::Box:
      draw_box(in, a, b);
      break;
    case LineKind::FilledBox:
      fill_box(in, a, b);
      break;
  }
  g.line_style = 0xFFFF;
}

Value fn_point(Interp& in, FnArgs&) {
  require_graphics(in);
  const GraphicsState& g = in.gfx;
  expect_char(in, '(');
  // Held as a Number until the next character tells the two forms apart: a selector becomes an
  // integer, while a coordinate becomes a single when a window is active.
  Number first = eval_number(in);
  if (current_char(in) == ')') {
    next_char(in);
    int16_t n = number_to_int(in, first);
    // Without an active window, 2 and 3 answer like 0 and 1, relative to the viewport offset:
    // LastPoint.x 130 with offset 100 gives 30.
    bool world = g.window_active && (n == 2 || n == 3);
    switch (n) {
      case 0:
      case 2:
        if (world) return number_value(Number::single(g.WorldLastPoint.x));
        return int_value(static_cast<int16_t>(g.LastPoint.x - g.view_offset.x));
      case 1:
      case 3:
        if (world) return number_value(Number::single(g.WorldLastPoint.y));
        return int_value(static_cast<int16_t>(g.LastPoint.y - g.view_offset.y));
      default:
        raise_error(Err::IllegalFunctionCall);
    }
  }
  expect_char(in, ',');
  Number second = eval_number(in);
  expect_char(in, ')');
  Point p;
  if (g.window_active) {
    p = world_to_screen(in, WorldPoint{number_to_single(in, first), number_to_single(in, second)});
  } else {
    // The offset goes back on here: x 30 with offset 100 reads screen column 130.
    p = Point{static_cast<int16_t>(number_to_int(in, first) + g.view_offset.x),
              static_cast<int16_t>(number_to_int(in, second) + g.view_offset.y)};
  }
  // Colours are unsigned bytes, so -1 can't be mistaken for one.
  if (!point_inside(in, p.x, p.y)) return int_value(-1);
  machine::MachineLayer& m = in.layer;
  // Reading needs the graphics cursor on the pixel, so its position is put back afterwards and
  // POINT leaves it unmoved.
  machine::GfxPosition saved = ops().gfx_get_position(m);
  ops().gfx_map_point(m, p.x, p.y);
  uint8_t colour = ops().gfx_read_pixel(m);
  ops().gfx_set_position(m, saved);
  return int_value(colour);
}

}  // namespace tarvic::graphics
