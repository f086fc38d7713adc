// Graphics GET and PUT: a rectangle of the screen copied into a numeric array, and such a block
// drawn back combined with the screen (OR, AND, PRESET, PSET, XOR). The array's first element
// holds the header (row length in bits, row count) and then the rows, packed by the machine
// layer.
#pragma once

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

// The graphics forms are those whose first character after GET or PUT is "(", STEP or "@".
bool is_graphics_block(Interp& in);
void graphics_get(Interp& in);
void graphics_put(Interp& in);

}  // namespace tarvic::graphics
