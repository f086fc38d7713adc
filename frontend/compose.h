// The picture composer: from the display signals to the picture the monitor shows, at the
// mode's own resolution.
//   CGA text (modes 0-3, 7): 8 x 8 cells (all eight columns of a glyph row), 320 x 200 or
//     640 x 200; attributes, blink, cursor, the border from the colour-select register
//   CGA graphics: 320 x 200 at 2 bits (modes 4, 5), 640 x 200 at 1 bit (mode 6)
//   display processor: 256 or 512 x 212 at 4 bits, 256 x 212 at 8 bits (GGGRRRBB), the shown
//     page, the backdrop (register 7) as border and behind pixel value 0
#pragma once
#include <cstdint>

#include "frontend/display_signals.h"
#include "frontend/picture.h"

namespace tarvic::frontend {

// The blink clock: the monitor's frame count at 60 Hz. Characters blink every 16 frames, the
// cursor every 8. Screenshots use kShownPhase: blinking characters and the cursor visible.
struct BlinkPhase {
  uint32_t frame = 0;
  bool characters_on() const { return (frame / 16) % 2 == 0; }
  bool cursor_on() const { return (frame / 8) % 2 == 0; }
};
inline constexpr BlinkPhase kShownPhase{0};

// Composes into `out`, reusing its storage.
void compose(const DisplaySignals& s, BlinkPhase phase, Picture& out);

void compose_cga_text(const CgaSignals& s, const uint8_t* font, BlinkPhase phase, Picture& out);
void compose_cga_graphics(const CgaSignals& s, Picture& out);
void compose_vdp(const VdpSignals& s, Picture& out);

}  // namespace tarvic::frontend
