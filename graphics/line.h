// The line routine every graphics statement draws its lines with (LINE, the sides of boxes and
// VIEW's border, CIRCLE's radius lines, DRAW's moves), and the box fill. Coordinates are
// absolute physical pixels; the colour is the drawing colour already set, the style the graphics
// state's line style (0xFFFF: solid).
#pragma once
#include <cstdint>

#include "graphics/graphics_state.h"

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

// Clips the line to the viewport (nothing drawn when it lies wholly outside) and draws it
// downward, one pixel per step along its major axis; the style mask turns at every pixel.
// Afterwards the line end is LastPoint again. Error 6 for endpoints so distant that the clipper's
// slope does not fit in 15 bits.
void draw_line(Interp& in, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The outline of the rectangle with corners a and b, in LINE B's order of sides.
void draw_box(Interp& in, Point a, Point b);
// The rectangle with corners a and b filled, clipped to the viewport.
void fill_box(Interp& in, Point a, Point b);

// The clipper alone, on 32-bit coordinates: false when nothing of the line is visible; else the
// endpoints are moved onto the viewport. Exposed for the tests.
bool clip_line(const Interp& in, int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2);

}  // namespace tarvic::graphics
