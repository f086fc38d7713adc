// How LIST, LLIST, DELETE, RENUM and AUTO leave: straight back to direct mode, also from a
// running program, which therefore ends (the CONT position is left as it was).
#pragma once

namespace tarvic {
struct Interp;

// Stops execution after the current statement; direct mode then writes "Ok" when `ok`.
void return_to_direct_mode(Interp& in, bool ok);

}  // namespace tarvic
