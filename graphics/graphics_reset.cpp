// Until the graphics statements keep a view and a window of their own, the screen's clip
// rectangle is the whole screen and there is never a graphics VIEW.
#include "graphics/graphics_reset.h"

#include "core/interp.h"
#include "machine/display.h"
#include "machine/gfx_ops.h"

namespace tarvic {

void graphics_reset(Interp& in) {
  machine::Extents e = machine::gfx_extents(in.layer);
  machine::gfx_set_clip(in.layer, 0, static_cast<int16_t>(e.x), 0, static_cast<int16_t>(e.y));
}

bool graphics_view_active(const Interp&) {
  return false;
}

void graphics_clear_view(Interp&) {}

void graphics_reset_coordinates(Interp&) {}

}  // namespace tarvic
