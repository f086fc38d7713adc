// The display's query operations and the drawing colour of a colour number.
#include <algorithm>

#include "machine/display.h"
#include "machine/machine_layer.h"

namespace tarvic::machine {

// Text modes get 0, 0. These are largest coordinates, not sizes, so the block fills add 1: 511
// becomes a width of 512.
Extents gfx_extents(const MachineLayer& m) {
  uint8_t v = m.display.video_mode;
  if (is_processor_mode(v))
    return Extents{static_cast<uint16_t>(v == 10 || v == 11 ? 511 : 255), 211};
  if (v == 6) return Extents{639, 199};
  if (v == 4 || v == 5) return Extents{319, 199};
  return Extents{};
}

bool is_graphics_mode(const MachineLayer& m) {
  return !is_text_mode(m.display.video_mode);
}

uint8_t gfx_current_bits(const MachineLayer& m) {
  return m.display.bits_per_pixel;
}

uint8_t largest_colour(const MachineLayer& m) {
  switch (m.display.bits_per_pixel) {
    case 1:
      return 1;
    case 2:
      return 3;
    case 8:
      return 255;
    // Covers 4 bits a pixel as well as the text modes.
    default:
      return 15;
  }
}

uint8_t graphics_attribute(const MachineLayer& m, uint8_t colour) {
  uint8_t v = m.display.video_mode;
  if (is_text_mode(v)) return colour;
  // Clamped before packing, since a larger number would lose bits in the multiplication below. At
  // 2 bits a pixel, colour 9 becomes 3 and packs to 0xFF, while colour 2 packs to 0xAA.
  colour = std::min(colour, largest_colour(m));
  if (!is_memory_mapped_mode(v)) return colour;
  if (m.display.bits_per_pixel == 1) return colour ? 0xFF : 0x00;
  return static_cast<uint8_t>(colour * 0x55);
}

void set_graphics_attribute(MachineLayer& m, uint8_t colour) {
  if (is_text_mode(m.display.video_mode)) return;
  m.display.colour = graphics_attribute(m, colour);
}

}  // namespace tarvic::machine
