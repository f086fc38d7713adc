// The argument positions the graphics statements share: an optional colour (nothing, or an empty
// position before a comma, takes the statement's default) and the statement's end.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

// True at ":", the end of the line or ELSE.
bool at_statement_end(Interp& in);
// A colour position: 0..255 (error 5 otherwise), or `fallback` when it is empty.
uint8_t optional_colour(Interp& in, uint8_t fallback);
// Steps over a "," that starts the next position; false when none follows.
bool next_position(Interp& in);

}  // namespace tarvic::graphics
