#include "frontend/palette.h"

namespace tarvic::frontend {

std::array<Rgb, 4> cga_graphics_palette(uint8_t colour_select, bool burst_off) {
  // Pixel values 1-3 as colour numbers of the low-intensity set.
  static constexpr uint8_t kSets[3][3] = {{2, 4, 6}, {3, 5, 7}, {3, 4, 7}};
  const int set = burst_off ? 2 : (colour_select & 0x20) ? 1 : 0;
  const uint8_t bright = (colour_select & 0x10) ? 8 : 0;
  std::array<Rgb, 4> p{};
  p[0] = kCgaColours[colour_select & 0x0F];
  for (int i = 0; i < 3; ++i) p[i + 1] = kCgaColours[kSets[set][i] | bright];
  return p;
}

}  // namespace tarvic::frontend
