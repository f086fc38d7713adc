// Statement handlers of values, variables and strings. Each is entered with TextPtr on the first
// significant byte after its token and returns with TextPtr on the statement's end (the loop
// raises error 2 if anything else follows).
#pragma once

namespace tarvic {
struct Interp;

// LET (0x88), and an assignment without LET: entered on the first letter of the name.
void stmt_let(Interp& in);
void stmt_dim(Interp& in);     // DIM 0x86
void stmt_erase(Interp& in);   // ERASE 0xA5
void stmt_swap(Interp& in);    // SWAP 0xA4
void stmt_option(Interp& in);  // OPTION 0xB8 (OPTION BASE)
void stmt_defstr(Interp& in);  // DEFSTR 0xAC
void stmt_defint(Interp& in);  // DEFINT 0xAD
void stmt_defsng(Interp& in);  // DEFSNG 0xAE
void stmt_defdbl(Interp& in);  // DEFDBL 0xAF
// MID$ as a statement (0xFF 0x83 at the start of a statement).
void stmt_mid(Interp& in);

}  // namespace tarvic
