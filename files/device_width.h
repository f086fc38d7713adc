// WIDTH: the forms that name a file (#n), a device (a string) or the printer (LPRINT). The
// screen form, WIDTH w, belongs to the screen statements: set_screen_width is its hook.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

void stmt_width(Interp& in);  // WIDTH 0xA0

// The screen's width, as WIDTH w and WIDTH "SCRN:", w set it: 40 or 80, else error 5. Until
// the screen statements exist only the console's line width follows it.
void set_screen_width(Interp& in, uint8_t width);

}  // namespace tarvic
