// The graphics statements' view of the display mode and colours: the machine layer's query
// operations.
#include "graphics/display_link.h"

#include "core/error.h"
#include "core/interp.h"
#include "machine/display.h"

namespace tarvic::graphics {

// Answers what the graphics statements ask about the screen: whether the mode has graphics, its
// extents and its colours. Outside a graphics mode current_mode returns a default ModeInfo, while
// require_graphics raises an error.
ModeInfo current_mode(Interp& in) {
  if (!machine::is_graphics_mode(in.layer)) return ModeInfo{};
  machine::Extents e = machine::gfx_extents(in.layer);
  return ModeInfo{true, static_cast<int16_t>(e.x), static_cast<int16_t>(e.y)};
}

void require_graphics(Interp& in) {
  if (!machine::is_graphics_mode(in.layer)) raise_error(Err::IllegalFunctionCall);
}

uint8_t graphics_foreground(Interp& in) {
  return in.layer.display.graphics_foreground;
}

uint8_t drawing_attribute(Interp& in, uint8_t colour) {
  return machine::graphics_attribute(in.layer, colour);
}

void set_drawing_colour(Interp& in, uint8_t colour) {
  // The statement's own colour number is kept here; the machine layer gets the attribute derived
  // from it.
  in.gfx.colour = colour;
  ops().gfx_set_colour(in.layer, drawing_attribute(in, colour));
}

}  // namespace tarvic::graphics
