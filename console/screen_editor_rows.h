// The row table: for each of the 26 screen rows, in the Workspace at fixed::kRowTable, its used
// length (the column of the last character placed, 0 when empty) and how it links to the next
// row. A logical line is a run of rows linked by wraps and line feeds. Scrolling and row
// insertion move the entries with the rows, and the positions the editor remembers with them.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

enum class RowLink : uint8_t { End = 0, Wrap = 1, LineFeed = 2 };

uint8_t row_length(const Interp& in, uint8_t row);
void set_row_length(Interp& in, uint8_t row, uint8_t length);
RowLink row_link(const Interp& in, uint8_t row);
void set_row_link(Interp& in, uint8_t row, RowLink link);
// A character 255 was written on the row.
bool row_marked(const Interp& in, uint8_t row);
void set_row_mark(Interp& in, uint8_t row, bool on);
// Rows from `top` to `bottom` become empty and end their logical lines.
void rows_reset(Interp& in, uint8_t top, uint8_t bottom);

// The first and last rows of the logical line through `row`, within the window.
uint8_t line_first_row(const Interp& in, uint8_t row);
uint8_t line_last_row(const Interp& in, uint8_t row);

// Window rows `top`..`bottom` (columns of the window) move up one: the top row goes, the
// bottom one is blank. The cursor, the input region and the edit position move along.
void rows_scroll_up(Interp& in, uint8_t top, uint8_t bottom);
// Rows `top`..`bottom` move down one: the bottom row goes, `top` is blank.
void rows_scroll_down(Interp& in, uint8_t top, uint8_t bottom);
// A blank row below `row` (the rows under it move down; at the window's bottom the rows
// above move up instead). Returns where `row` is afterwards.
uint8_t rows_insert_below(Interp& in, uint8_t row);
// Removes `count` rows from `row` on; the rows below move up.
void rows_remove(Interp& in, uint8_t row, uint8_t count);
// Blanks the window's columns of a row from `column` on.
void row_blank_from(Interp& in, uint8_t row, uint8_t column);

}  // namespace tarvic
