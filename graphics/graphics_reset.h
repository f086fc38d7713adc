// The resets of the graphics state that SCREEN, CLS, CLEAR and RUN make, and VIEW's refresh.
#pragma once

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

// Viewport the whole screen, no window, solid line style, DRAW's pen at rest, the last point at
// the screen's centre. SCREEN (after its mode change), CLS and the clear of RUN/CLEAR call it.
void graphics_reset(Interp& in);
// CLS 1 under a VIEW: the viewport filled with colour 0.
void graphics_clear_viewport(Interp& in);
// DRAW's pen back to no scale, angle 0 and fractions of one half.
void reset_draw_pen(Interp& in);
// After the viewport changed: DRAW's pen reset, the clip rectangle, the last point at the
// viewport's centre (the screen's under VIEW SCREEN) and the window mapping recomputed.
void view_refresh(Interp& in);

}  // namespace tarvic::graphics

namespace tarvic {
using graphics::graphics_reset;
}
