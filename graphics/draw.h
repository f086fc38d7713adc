// DRAW: a string of one-letter drawing commands that move the pen (LastPoint), drawing lines
// as it goes, with a scale, a rotation, colours, painting and sub-strings. The string is read
// by the command-string scanner (macro_scanner.h) with DRAW's own table.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

void stmt_draw(Interp& in);

// Relative moves, as U D L R E F G H and M with a sign make them: scaled, rotated (the
// fractions carried), then drawn unless B, and kept unless N.
void draw_relative(Interp& in, int32_t dx, int32_t dy);

}  // namespace tarvic::graphics
