// Resetting the graphics state.
#include "graphics/graphics_reset.h"

#include "core/interp.h"
#include "graphics/coordinates.h"
#include "graphics/display_link.h"
#include "graphics/line.h"

namespace tarvic::graphics {

// Also forgets the colour C chose, so the next DRAW starts in the foreground, and clears the
// rotation coefficients, so moves skip the rotation until A or TA sets an angle.
void reset_draw_pen(Interp& in) {
  in.gfx.pen = DrawPen{};
}

void view_refresh(Interp& in) {
  GraphicsState& g = in.gfx;
  reset_draw_pen(in);
  ModeInfo mode = current_mode(in);
  if (g.view_screen || !g.view_active) {
    g.view_w = s_int(mode.max_x);
    g.view_h = s_int(mode.max_y);
  } else {
    g.view_w = s_int(g.view_right - g.view_left);
    g.view_h = s_int(g.view_bottom - g.view_top);
  }
  if (g.view_screen) {
    g.LastPoint = Point{static_cast<int16_t>((mode.max_x + 1) / 2),
                        static_cast<int16_t>((mode.max_y + 1) / 2)};
  } else {
    // Counts both edges in the width: a viewport from 10 to 50 gives 10 + 41 / 2 = 30.
    g.LastPoint = Point{static_cast<int16_t>(g.view_left + (g.view_right - g.view_left + 1) / 2),
                        static_cast<int16_t>(g.view_top + (g.view_bottom - g.view_top + 1) / 2)};
  }
  g.line_end = g.LastPoint;
  if (mode.graphics) {
    ops().gfx_set_clip(in.layer, g.view_left, g.view_right, g.view_top, g.view_bottom);
    ops().gfx_map_point(in.layer, g.LastPoint.x, g.LastPoint.y);
  }
  window_recompute(in);
}

// Changes only the stored bounds and flags. The view sizes, the last point and the machine's clip
// rectangle stay old until view_refresh runs, so a caller must follow with it.
ModeInfo reset_viewport(Interp& in) {
  GraphicsState& g = in.gfx;
  ModeInfo mode = current_mode(in);
  g.max_x = mode.max_x;
  g.max_y = mode.max_y;
  g.view_left = g.view_top = 0;
  g.view_right = mode.max_x;
  g.view_bottom = mode.max_y;
  g.view_offset = Point{};
  g.view_active = g.view_screen = false;
  return mode;
}

void graphics_reset(Interp& in) {
  GraphicsState& g = in.gfx;
  reset_viewport(in);
  g.window_active = g.window_screen = false;
  g.line_style = 0xFFFF;
  g.tiling = false;
  // Comes last because it reads the viewport bounds and flags set above.
  view_refresh(in);
}

bool graphics_view_active(const Interp& in) {
  return in.gfx.view_active;
}

void graphics_clear_view(Interp& in) {
  const GraphicsState& g = in.gfx;
  if (!current_mode(in).graphics || !g.view_active) return;
  // Colour 0 remains the drawing colour after the fill.
  set_drawing_colour(in, 0);
  fill_box(in, Point{g.view_left, g.view_top}, Point{g.view_right, g.view_bottom});
}

void graphics_reset_coordinates(Interp& in) {
  GraphicsState& g = in.gfx;
  if (!current_mode(in).graphics) return;
  // Uses the screen's extents, not the viewport's: 639 by 199 gives (320, 100).
  g.LastPoint = g.line_end =
      Point{static_cast<int16_t>((g.max_x + 1) / 2), static_cast<int16_t>((g.max_y + 1) / 2)};
  reset_draw_pen(in);
  window_recompute(in);
}

}  // namespace tarvic::graphics
