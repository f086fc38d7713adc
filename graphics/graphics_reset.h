// The resets of the graphics state that SCREEN, WIDTH, CLS, CLEAR and RUN make, and VIEW's
// refresh. The screen statements call only the four functions of namespace tarvic below.
#pragma once

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

// Viewport the whole screen, no window, solid line style, DRAW's pen at rest, the last point at
// the screen's centre: after a mode change, CLS 0 and the clear of RUN/CLEAR.
void graphics_reset(Interp& in);
// The viewport back to the whole screen of the current mode, which it returns (VIEW without
// arguments, and the reset above).
struct ModeInfo;
ModeInfo reset_viewport(Interp& in);
// Whether a graphics VIEW is set (CLS then defaults to 1).
bool graphics_view_active(const Interp& in);
// CLS 1 in a graphics mode with a VIEW: the viewport filled with colour 0.
void graphics_clear_view(Interp& in);
// CLS without an argument in a graphics mode without a VIEW: the last point back at the
// screen's centre (the window stays).
void graphics_reset_coordinates(Interp& in);

// DRAW's pen back to no scale, angle 0 and fractions of one half.
void reset_draw_pen(Interp& in);
// After the viewport changed: DRAW's pen reset, the clip rectangle, the last point at the
// viewport's centre (the screen's under VIEW SCREEN) and the window mapping recomputed.
void view_refresh(Interp& in);

}  // namespace tarvic::graphics

namespace tarvic {
using graphics::graphics_clear_view;
using graphics::graphics_reset;
using graphics::graphics_reset_coordinates;
using graphics::graphics_view_active;
}  // namespace tarvic
