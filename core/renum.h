// RENUM: new numbers for the lines from a given one on, with every line reference following.
#pragma once

namespace tarvic {
struct Interp;
void stmt_renum(Interp& in);
}  // namespace tarvic
