// LOCK and UNLOCK: byte ranges of an open file, refused to other handles and other programs
// until unlocked (DOS function 5Ch on the host's advisory locks).
#pragma once

namespace tarvic {
struct Interp;

void stmt_lock(Interp& in);    // LOCK 0xFE 0xA7
void stmt_unlock(Interp& in);  // UNLOCK 0xFE 0xA8

}  // namespace tarvic
