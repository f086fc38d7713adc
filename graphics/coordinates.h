// Graphics coordinates: the point parser every graphics statement uses ([STEP] (x, y), world
// coordinates under WINDOW), the world <-> physical mapping in single precision, and the
// viewport tests of the clippers.
#pragma once
#include <cstdint>

#include "graphics/graphics_state.h"

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

// [STEP] (x, y): the absolute physical point; it becomes LastPoint and the line end, and DRAW's
// fractions go back to one half.
Point parse_point(Interp& in);
// An optional "@"; a "-" (left in place) stands for LastPoint; else parse_point.
Point parse_first_point(Interp& in);

// World -> viewport-relative pixels: CINT of the scaled offset (error 6 when it does not fit).
int16_t map_world_x(Interp& in, Single wx);
int16_t map_world_y(Interp& in, Single wy);
// Viewport-relative pixels -> world.
Single map_phys_x(Interp& in, int16_t px);
Single map_phys_y(Interp& in, int16_t py);
// A world point as an absolute physical point (view offset added).
Point world_to_screen(Interp& in, WorldPoint w);

bool point_inside(const Interp& in, int32_t x, int32_t y);
// Bit 0 left of the viewport, 1 right of it, 2 above, 3 below.
unsigned outcode(const Interp& in, int32_t x, int32_t y);

// The window's sizes, scales and WorldLastPoint from the corners (the default window when none
// is active).
void window_recompute(Interp& in);

// Single arithmetic with the evaluator's overflow policy (a soft "Overflow" gives the largest
// single), and CINT with its error 6.
Single s_add(Interp& in, Single a, Single b);
Single s_sub(Interp& in, Single a, Single b);
Single s_mul(Interp& in, Single a, Single b);
Single s_div(Interp& in, Single a, Single b);
Single s_int(int32_t v);
int16_t s_cint(Single s);

}  // namespace tarvic::graphics
