// SYSTEM: leaves the interpreter through the one exit path, files closed first.
#pragma once

namespace tarvic {
struct Interp;

// SYSTEM (0xFE 0x83): nothing may follow it.
void stmt_system(Interp& in);

}  // namespace tarvic
