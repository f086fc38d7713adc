/*
 * Keeps the row lengths and links in step with the cells on the screen. An entry is two bytes, the
 * length and then the flags, and the scrolls copy it as one word so that both travel together. The
 * two one-row scrolls do all the moving: cells first, then the freed row is blanked, then the
 * entries shift, and last the remembered positions in EditorState follow. Insertion and removal
 * are built on them, so a row number held across such a call may be out of date.
 */
#include "console/screen_editor_rows.h"

#include "core/interp.h"

namespace tarvic {

namespace {

constexpr uint8_t kTableRows = 26;
// The low two bits of the flags byte hold the RowLink value, the top bit the mark; the setters
// change one and keep the other.
constexpr uint8_t kLinkMask = 0x03;
constexpr uint8_t kMarkBit = 0x80;

// Rows outside the table read as length 0 with no link, and writes to them are dropped, so callers
// may pass row 0 or one past the end.
bool in_table(uint8_t row) {
  return row >= 1 && row <= kTableRows;
}
// Row 1 is at the table's start, row 2 two bytes on. The range is not checked here.
uint16_t entry(uint8_t row) {
  return static_cast<uint16_t>(fixed::kRowTable + (row - 1) * 2);
}

uint8_t flags(const Interp& in, uint8_t row) {
  return in_table(row) ? in.ws.byte(static_cast<uint16_t>(entry(row) + 1)) : 0;
}
void set_flags(Interp& in, uint8_t row, uint8_t f) {
  if (in_table(row)) in.ws.set_byte(static_cast<uint16_t>(entry(row) + 1), f);
}

// A remembered row moves with a scroll of rows top..bottom by `delta` (-1 up, +1 down); one
// that would leave the rows stays on the edge.
void follow(uint8_t& row, uint8_t top, uint8_t bottom, int delta) {
  // A position outside the scrolled rows stays, such as a cursor on row 25 under a window ending
  // at 24. Scrolling 1 to 24 up takes row 10 to 9 and leaves row 1 at 1.
  if (row < top || row > bottom) return;
  int r = row + delta;
  if (r < top) r = top;
  if (r > bottom) r = bottom;
  row = static_cast<uint8_t>(r);
}

void follow_all(Interp& in, uint8_t top, uint8_t bottom, int delta) {
  EditorState& e = in.Editor;
  follow(e.row, top, bottom, delta);
  if (e.region_start_row != 0) {
    follow(e.region_start_row, top, bottom, delta);
    follow(e.region_end_row, top, bottom, delta);
  }
  if (e.edit_pending) follow(e.edit_row, top, bottom, delta);
  follow(e.placed_row, top, bottom, delta);
}

void move_cells(Interp& in, uint8_t from, uint8_t to, uint8_t rows) {
  const EditorState& e = in.Editor;
  in.Screen.scr_move_cells(from, e.left, to, e.left, rows,
                           static_cast<uint8_t>(e.right - e.left + 1));
}

}  // namespace

uint8_t row_length(const Interp& in, uint8_t row) {
  return in_table(row) ? in.ws.byte(entry(row)) : 0;
}

void set_row_length(Interp& in, uint8_t row, uint8_t length) {
  if (in_table(row)) in.ws.set_byte(entry(row), length);
}

RowLink row_link(const Interp& in, uint8_t row) {
  return static_cast<RowLink>(flags(in, row) & kLinkMask);
}

void set_row_link(Interp& in, uint8_t row, RowLink link) {
  set_flags(in, row,
            static_cast<uint8_t>((flags(in, row) & ~kLinkMask) | static_cast<uint8_t>(link)));
}

bool row_marked(const Interp& in, uint8_t row) {
  return (flags(in, row) & kMarkBit) != 0;
}

void set_row_mark(Interp& in, uint8_t row, bool on) {
  uint8_t f = flags(in, row);
  set_flags(in, row, static_cast<uint8_t>(on ? f | kMarkBit : f & ~kMarkBit));
}

void rows_reset(Interp& in, uint8_t top, uint8_t bottom) {
  for (int r = top; r <= bottom && r <= kTableRows; ++r) {
    set_row_length(in, static_cast<uint8_t>(r), 0);
    set_flags(in, static_cast<uint8_t>(r), 0);
  }
}

// Wraps and line feeds both count as links here, so the line may reach further than the run that
// insertion and deletion shift.
uint8_t line_first_row(const Interp& in, uint8_t row) {
  while (row > in.Editor.top && row_link(in, static_cast<uint8_t>(row - 1)) != RowLink::End) --row;
  return row;
}

uint8_t line_last_row(const Interp& in, uint8_t row) {
  while (row < in.Editor.bottom && row_link(in, row) != RowLink::End) ++row;
  return row;
}

// Changes cells only; the caller has to bring the row's length and link up to date.
void row_blank_from(Interp& in, uint8_t row, uint8_t column) {
  const EditorState& e = in.Editor;
  uint8_t attr = in.Screen.blank_attribute();
  for (int c = column; c <= e.right; ++c) {
    in.Screen.scr_write_cell(row, static_cast<uint8_t>(c), ' ', attr);
  }
}

void rows_scroll_up(Interp& in, uint8_t top, uint8_t bottom) {
  if (top < bottom)
    move_cells(in, static_cast<uint8_t>(top + 1), top, static_cast<uint8_t>(bottom - top));
  row_blank_from(in, bottom, in.Editor.left);
  // Runs downwards on the screen so that each entry is read before it is overwritten;
  // rows_scroll_down needs the opposite order.
  for (int r = top; r < bottom; ++r) {
    uint16_t at = entry(static_cast<uint8_t>(r));
    in.ws.set_word(at, in.ws.word(static_cast<uint16_t>(at + 2)));
  }
  rows_reset(in, bottom, bottom);
  follow_all(in, top, bottom, -1);
}

void rows_scroll_down(Interp& in, uint8_t top, uint8_t bottom) {
  if (top < bottom)
    move_cells(in, top, static_cast<uint8_t>(top + 1), static_cast<uint8_t>(bottom - top));
  row_blank_from(in, top, in.Editor.left);
  for (int r = bottom; r > top; --r) {
    uint16_t at = entry(static_cast<uint8_t>(r));
    in.ws.set_word(at, in.ws.word(static_cast<uint16_t>(at - 2)));
  }
  rows_reset(in, top, top);
  follow_all(in, top, bottom, +1);
}

uint8_t rows_insert_below(Interp& in, uint8_t row) {
  const EditorState& e = in.Editor;
  if (row >= e.bottom) {
    rows_scroll_up(in, e.top, e.bottom);
    // The old bottom row now stands one higher and the blank row is the bottom one, so in both
    // cases the new row is the returned row + 1.
    return static_cast<uint8_t>(e.bottom - 1);
  }
  rows_scroll_down(in, static_cast<uint8_t>(row + 1), e.bottom);
  return row;
}

void rows_remove(Interp& in, uint8_t row, uint8_t count) {
  // The row number stays the same on each pass, because the next row to remove has just moved up
  // into it.
  for (int i = 0; i < count && row <= in.Editor.bottom; ++i)
    rows_scroll_up(in, row, in.Editor.bottom);
}

}  // namespace tarvic
