// FIELD, LSET and RSET: string variables laid over a random file's record buffer, and the
// assignments that fill a string's own bytes in place.
#pragma once

namespace tarvic {
struct Interp;

void stmt_field(Interp& in);  // FIELD 0xFE 0x82
void stmt_lset(Interp& in);   // LSET 0xFE 0x85
void stmt_rset(Interp& in);   // RSET 0xFE 0x86

}  // namespace tarvic
