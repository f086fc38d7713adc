// INPUT and LINE INPUT from the keyboard: the prompt, the answer read by the line reader, the
// check of every item before anything is assigned, and "?Redo from start". The file forms
// (INPUT #, LINE INPUT #) belong to the file statements.
#pragma once

namespace tarvic {
struct Interp;

// INPUT (0x85), entered with TextPtr on the first significant byte after the token.
void stmt_input(Interp& in);
// LINE (0xB0): LINE INPUT when INPUT follows; the graphics LINE is not built yet (error 2).
void stmt_line(Interp& in);
// LINE INPUT, entered with TextPtr on the first significant byte after INPUT.
void line_input(Interp& in);

}  // namespace tarvic
