// WIDTH: the forms that name a file (#n), a device (a string) or the printer (LPRINT). The
// screen form, WIDTH w, is the screen statements' (screen_width_statement).
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

void stmt_width(Interp& in);  // WIDTH 0xA0

}  // namespace tarvic
