// The graphics statements' one window on the display: which mode is set (graphics or text, its
// extents), the primitives of the machine interface table, the drawing colour and the graphics
// foreground. Every graphics file reaches the display through these and nothing else.
#pragma once
#include <cstdint>

#include "machine/machine_ops.h"

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

struct ModeInfo {
  bool graphics = false;
  int16_t max_x = 0, max_y = 0;  // largest X and Y of the mode
};

ModeInfo current_mode(Interp& in);
// Error 5 unless a graphics mode is set.
void require_graphics(Interp& in);

inline const machine::MachineOps& ops() {
  return machine::machine_ops();
}

// The colour an omitted colour argument takes (the mode's graphics foreground).
uint8_t graphics_foreground(Interp& in);
// Makes a colour number the drawing colour: clamped to the mode's largest colour and packed as
// the mode draws it. Remembered in the graphics state.
void set_drawing_colour(Interp& in, uint8_t colour);
// The drawing value of a colour number in the current mode (clamped and packed).
uint8_t drawing_attribute(Interp& in, uint8_t colour);

}  // namespace tarvic::graphics
