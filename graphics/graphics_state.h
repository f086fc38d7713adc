// The graphics state every graphics statement shares: the last point, the viewport, the window
// and its scale factors, the line style, DRAW's pen, and PAINT's tiling flag. One instance lives
// in Interp (`Interp::gfx`). Physical coordinates are signed 16-bit pixels of the current mode;
// world coordinates are singles, mapped linearly onto the viewport.
#pragma once
#include <cstdint>

#include "values/number.h"

namespace tarvic::graphics {

struct Point {
  int16_t x = 0, y = 0;
  friend bool operator==(Point, Point) = default;
};
struct WorldPoint {
  Single x, y;
};

// DRAW's pen (the pen position is LastPoint): scale (0 = none), the B and N prefixes, the angle
// in degrees with its rotation coefficients, and the sub-pixel fractions in 1/256 pixel.
struct DrawPen {
  uint8_t scale = 0;
  bool no_draw = false, no_update = false;
  uint8_t angle = 0;
  Single cos_t, minus_a_sin_t, sin_t_over_a;
  uint8_t frac_x = 128, frac_y = 128;
  int16_t colour = -1;  // the colour of C, kept from one DRAW to the next (-1: the foreground)
};

struct GraphicsState {
  Point LastPoint;     // absolute screen pixels; STEP's origin
  Point line_end;      // the line routine's other end
  uint8_t colour = 0;  // the drawing colour the last statement chose
  uint16_t line_style = 0xFFFF;

  // The viewport, inclusive, in absolute pixels.
  int16_t view_left = 0, view_right = 0, view_top = 0, view_bottom = 0;
  Point view_offset;  // added to non-STEP physical points: (left, top) under VIEW, else 0
  int16_t max_x = 0, max_y = 0;  // the mode's largest X and Y
  bool view_active = false, view_screen = false;
  bool window_active = false, window_screen = false;

  // The window: corners (X1 < X2, Y1 < Y2), the view and window sizes, the scales.
  Single win_x1, win_y1, win_x2, win_y2;
  Single view_w, view_h;  // viewport width - 1, height - 1 (screen's under VIEW SCREEN)
  Single win_w, win_h;
  Single sx, sy, inv_sx, inv_sy;
  WorldPoint WorldLastPoint;

  DrawPen pen;
  bool tiling = false;  // a tiled PAINT is in progress
};

}  // namespace tarvic::graphics
