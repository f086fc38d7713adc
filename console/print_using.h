// PRINT USING: the format's fields applied to the rest of the statement's list.
#pragma once

namespace tarvic {
struct Interp;

// Entered with TextPtr on the USING token; runs to the end of the statement on the current
// channel and writes the final newline unless the list ends with a separator.
void print_using(Interp& in);

}  // namespace tarvic
