// The graphics state's part in the screen statements: what SCREEN, WIDTH and CLS reset or
// clear of the graphics view, window and coordinates. The screen statements call only these;
// the graphics state behind them is the graphics statements' own.
#pragma once

namespace tarvic {
struct Interp;

// After a mode change and CLS 0: the view and the window become the whole screen again and
// the last point its centre.
void graphics_reset(Interp& in);
// Whether a graphics VIEW is set (CLS then defaults to 1).
bool graphics_view_active(const Interp& in);
// CLS 1 in a graphics mode with a VIEW: clears the viewport.
void graphics_clear_view(Interp& in);
// CLS without an argument in a graphics mode without a VIEW: the graphics coordinates reset.
void graphics_reset_coordinates(Interp& in);

}  // namespace tarvic
