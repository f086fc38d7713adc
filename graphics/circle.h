// CIRCLE: circles, ellipses, arcs and pies around a centre, by an integer midpoint iteration at
// twice the pixel resolution mirrored into eight octants. An arc is chosen by a monotonic angle
// parameter P (0 at angle 0, 8L at a full turn, L the octant length).
#pragma once
#include <cstdint>

#include "graphics/graphics_state.h"
#include "values/number.h"

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

void stmt_circle(Interp& in);

// What one CIRCLE draws, once its arguments are read: radius in pixels, aspect in 8.8 (256 = 1)
// applied to X offsets when `swap` and to Y offsets otherwise, the arc's parameters and its
// radius lines.
struct CircleShape {
  Point centre;
  int16_t radius = 0;
  int16_t octant_length = 0;  // L
  int32_t aspect = 256;
  bool swap = false;
  int32_t p1 = 0, p2 = 0;
  bool wrap = false;
  bool start_line = false, end_line = false;
};

// The octant length L = CINT(r * 0.70710677).
int16_t octant_length(int16_t radius);
// The angle parameter of an angle 0 <= theta < 2 pi; error 5 when theta reaches a full turn.
int32_t angle_parameter(Interp& in, Single theta, int16_t radius, int16_t octant_length);
// An offset v scaled by an 8.8 aspect A: round(v * A / 256).
int32_t scale_offset(int32_t v, int32_t aspect);
// The midpoint iteration: calls plot(x, y) for each octant point (x >= y >= 0), ending on the
// diagonal.
template <class F>
void circle_octant(int16_t radius, F&& plot) {
  int32_t x2 = 2 * int32_t{radius}, y2 = 0, e = 0;
  for (;;) {
    if ((y2 & 1) == 0) {
      int32_t x = (x2 + 1) / 2, y = y2 / 2;
      plot(x, y);
      if (y >= x) return;
    }
    e += 2 * y2 + 1;
    if (e >= 0) {
      e -= 2 * x2 - 1;
      --x2;
    }
    ++y2;
  }
}
// Draws the shape with the drawing colour already set.
void draw_circle(Interp& in, const CircleShape& s);

}  // namespace tarvic::graphics
