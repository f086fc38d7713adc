// Reading the shown picture back as text, for the front ends (the screen dump, the terminal in
// graphics modes): the character of a cell of what the display shows now, found as function 8
// of display_service finds it (machine/glyph_match.h), but on the shown page and without
// touching any device's state, so a front end may call it at any time. Everything comes from
// the hardware: port A picks the picture; the adapter's mode-control register, or the display
// processor's mode and page registers, give the layout.
#pragma once
#include <cstdint>

#include "platform/machine.h"

namespace tarvic::machine {

// The cell (row 0-24, column counted from 0) of the shown picture: its character code, or 0
// when no glyph matches (a blank cell in a graphics mode is 0; show it as a space).
uint8_t read_screen_char(const platform::Machine& hw, uint8_t row, uint8_t column);
// Whether the shown picture is a graphics picture (the processor's, or the adapter's graphics).
bool screen_shows_graphics(const platform::Machine& hw);
// Text columns of the shown picture: 40 or 80.
uint8_t screen_columns(const platform::Machine& hw);

}  // namespace tarvic::machine
