/*
 * Picks one composer by the display select, then the graphics bit, and derives the pixel shape
 * from the size it left in `out`.
 */
#include "frontend/compose.h"

#include <numeric>

namespace tarvic::frontend {

void set_four_by_three(Picture& p) {
  // A pixel is (4 / width) wide and (3 / height) high.
  int w = 4 * p.height, h = 3 * p.width;
  // 640 x 200 gives 800 and 1920, gcd 160: pixels 5 wide, 12 high.
  const int g = std::gcd(w, h);
  p.pixel_w = g ? w / g : 1;
  p.pixel_h = g ? h / g : 1;
}

void compose(const DisplaySignals& s, BlinkPhase phase, Picture& out) {
  if (s.vdp_shown) {
    compose_vdp(s.vdp, out);
  } else if (s.cga.mode_control & 0x02) {
    compose_cga_graphics(s.cga, out);
  } else {
    compose_cga_text(s.cga, s.font, phase, out);
  }
  set_four_by_three(out);
}

}  // namespace tarvic::frontend
