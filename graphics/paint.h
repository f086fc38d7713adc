// PAINT: fills the region around a point, bounded by a border colour and the viewport, with a
// colour or a tile pattern, row by row on horizontal runs that the machine layer scans and
// paints. Runs still to be continued wait in the span queue (span_queue.h).
#pragma once
#include <cstdint>

#include "graphics/graphics_state.h"

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

void stmt_paint(Interp& in);
// The fill without tiling from an absolute point, in a colour up to a border colour: DRAW's P.
void paint_fill(Interp& in, Point start, uint8_t colour, uint8_t border);

}  // namespace tarvic::graphics
