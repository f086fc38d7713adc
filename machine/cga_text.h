// Text in the adapter's graphics modes (VideoModes 4-6), as the BIOS's character services do
// it there: a cell is 8 x 8 pixels, drawn from the BIOS's 8-pixel font (kBiosFontAddress) into the
// two 8 KB halves of B800 (even lines at 0, odd lines at 0x2000, 80 bytes a line). A set bit
// takes the colour, a clear bit colour 0; with bit 7 of the colour set the glyph is
// exclusive-ORed onto the cell instead. Rows and columns count from 0.
#pragma once
#include <cstdint>

namespace tarvic::machine {

class MachineLayer;

// `count` copies from (row, column) on, within the row.
void cga_write_chars(MachineLayer& m, uint8_t row, uint8_t column, uint8_t ch, uint8_t colour,
                     uint16_t count);
// The character whose glyph the cell shows (0 when none matches).
uint8_t cga_read_char(MachineLayer& m, uint8_t row, uint8_t column);
// The colour of the cell's first pixel that is not 0 (0 for a blank cell).
uint8_t cga_cell_colour(MachineLayer& m, uint8_t row, uint8_t column);
// Scrolls a window of cells up or down by `lines` rows (0: blanks it all), the new rows filled
// with the colour `fill`.
void cga_scroll(MachineLayer& m, bool up, uint8_t lines, uint8_t fill, uint8_t top, uint8_t left,
                uint8_t bottom, uint8_t right);
// The text cursor: every pixel of the cell's lower 3 lines (all 8 when full) exclusive-ORed
// with the largest colour; drawing it twice removes it.
void cga_draw_cursor(MachineLayer& m, uint8_t row, uint8_t column, bool full);

}  // namespace tarvic::machine
