// The graphics statements' view of the display mode and colours.
#include "graphics/display_link.h"

#include "core/error.h"
#include "core/interp.h"

namespace tarvic::graphics {

namespace {

struct ModeRow {
  uint8_t video_mode;
  int16_t max_x, max_y;
  uint8_t bits_per_pixel;
};
// The graphics VideoModes: the memory-mapped ones, then the display processor's.
constexpr ModeRow kModes[] = {
    {4, 319, 199, 2},  {5, 319, 199, 2},  {6, 639, 199, 1},  {8, 255, 211, 4},  {9, 255, 211, 4},
    {10, 511, 211, 4}, {11, 511, 211, 4}, {12, 255, 211, 8}, {13, 255, 211, 8},
};

const ModeRow* mode_row(Interp& in) {
  uint8_t mode = in.machine.video.mode();
  for (const ModeRow& r : kModes)
    if (r.video_mode == mode) return &r;
  return nullptr;
}

}  // namespace

ModeInfo current_mode(Interp& in) {
  const ModeRow* r = mode_row(in);
  if (!r) return ModeInfo{};
  return ModeInfo{true, r->max_x, r->max_y};
}

void require_graphics(Interp& in) {
  if (!mode_row(in)) raise_error(Err::IllegalFunctionCall);
}

uint8_t graphics_foreground(Interp& in) {
  const ModeRow* r = mode_row(in);
  return r && r->bits_per_pixel >= 4 ? (r->bits_per_pixel == 8 ? 255 : 15) : 7;
}

uint8_t drawing_attribute(Interp& in, uint8_t colour) {
  const ModeRow* r = mode_row(in);
  if (!r) return colour;
  switch (r->bits_per_pixel) {
    case 1:
      return colour ? 0xFF : 0x00;
    case 2:
      return static_cast<uint8_t>((colour > 3 ? 3 : colour) * 0x55);
    case 4:
      return colour > 15 ? 15 : colour;
    default:
      return colour;
  }
}

void set_drawing_colour(Interp& in, uint8_t colour) {
  uint8_t attribute = drawing_attribute(in, colour);
  in.gfx.colour = colour;
  ops().gfx_set_colour(in.layer, attribute);
}

}  // namespace tarvic::graphics
