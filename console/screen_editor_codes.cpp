// Placing characters and the editor codes 0 to 32 and Del: cursor moves, insertion and
// deletion that close or open gaps in a logical line, erasing, tabs, line feeds.
#include <vector>

#include "console/screen_editor.h"
#include "console/screen_editor_rows.h"
#include "console/sound_statements.h"
#include "core/interp.h"

namespace tarvic {

namespace {

// A character lifted off the screen together with its attribute, so that text shifted by an
// insertion or deletion keeps the colours it was written in.
struct Cell {
  uint8_t ch, attr;
};

EditorState& ed(Interp& in) {
  return in.Editor;
}

// ConsoleColumn counts from 0 while window edges and row lengths count from 1: ConsoleColumn 80 is
// column 81 here. set_col is the inverse.
uint8_t col(const Interp& in) {
  return static_cast<uint8_t>(in.ConsoleColumn + 1);
}
void set_col(Interp& in, int c) {
  in.ConsoleColumn = static_cast<uint8_t>(c - 1);
}
void set_pos(Interp& in, int row, int c) {
  ed(in).row = static_cast<uint8_t>(row);
  set_col(in, c);
}
// A character placed in the window's last column leaves the cursor one past it, on the same row.
// With right = 80, column 81 means that the move down is still owed; editor_place carries it out
// before the next character. There is no cell at that column, so code that works on the cell under
// the cursor has to test this first.
bool wrap_pending(const Interp& in) {
  return col(in) > in.Editor.right;
}

bool is_word_char(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The codes that also end insert mode.
bool ends_insert(uint8_t code) {
  // 0x12 is left out because it toggles the flag itself: listed here, insert mode would be cleared
  // first and the toggle would then always switch it on. 0x08, 0x09, 0x0A and 0x7F are absent too,
  // so typing goes on inserting after them.
  switch (code) {
    case 0x15:
    case 0x0C:
    case 0x06:
    case 0x02:
    case 0x0E:
    case 0x01:
    case 0x05:
    case 0x07:
    case 0x0B:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x1F:
      return true;
    default:
      return false;
  }
}

// The next row for the cursor, scrolling the window at its bottom.
void next_row(Interp& in) {
  EditorState& e = ed(in);
  if (e.row >= e.bottom) {
    rows_scroll_up(in, e.top, e.bottom);
    // The scroll has already carried a cursor on the bottom row up with its text, so it is put
    // back on the row just blanked. A cursor that stood below the window lands there as well.
    e.row = e.bottom;
  } else {
    ++e.row;
  }
  set_col(in, e.left);
}

// The cells of the wrapped run of rows from (row, c) to its end; `last` becomes its last row.
std::vector<Cell> take_tail(Interp& in, uint8_t row, uint8_t c, uint8_t& last) {
  std::vector<Cell> cells;
  const EditorState& e = in.Editor;
  for (uint8_t r = row;; ++r) {
    last = r;
    uint8_t from = r == row ? c : e.left;
    for (int k = from; k <= row_length(in, r); ++k) {
      auto kc = static_cast<uint8_t>(k);
      cells.push_back({in.Screen.scr_read_char(r, kc, true), in.Screen.scr_read_attr(r, kc)});
    }
    // A line feed link stops the run although the logical line goes on, so insertion and deletion
    // never pull text across a line feed. The test against the bottom keeps the walk inside the
    // window when the bottom row itself is marked as wrapping.
    if (row_link(in, r) != RowLink::Wrap || r >= e.bottom) break;
  }
  return cells;
}

// Writes a run back from (row, c): rows are added below as it grows, rows it no longer
// reaches are removed, and its last row keeps the link the run's last row had.
void put_tail(Interp& in, uint8_t row, uint8_t c, uint8_t last, const std::vector<Cell>& cells) {
  EditorState& e = ed(in);
  // Read before any row is opened or removed, since both shift the table entries and `last` would
  // then name another row.
  RowLink end_link = row_link(in, last);
  uint8_t r = row;
  int k = c;
  for (const Cell& cell : cells) {
    if (k > e.right) {
      set_row_length(in, r, e.right);
      // While the run still has rows of its own, the overflow goes on into the next of them; a
      // blank row is opened only once the last one is full.
      if (r == last) {
        uint8_t moved = rows_insert_below(in, r);
        // At the window's bottom the rows above moved up, the run's first row with them.
        if (moved != r && row > e.top) row = static_cast<uint8_t>(row - 1);
        r = moved;
        last = static_cast<uint8_t>(r + 1);
      }
      set_row_link(in, r, RowLink::Wrap);
      ++r;
      k = e.left;
    }
    in.Screen.scr_write_cell(r, static_cast<uint8_t>(k), cell.ch, cell.attr);
    ++k;
  }
  uint8_t end = static_cast<uint8_t>(k - 1);
  if (r == row && cells.empty()) end = static_cast<uint8_t>(c - 1);
  uint8_t old = row_length(in, r);
  // Clears what a shortened run leaves behind. Deleting at column 4 of a row of length 10 writes
  // six cells back to columns 4 to 9, so end is 9 and column 10 is blanked.
  if (old > end) {
    for (int x = end + 1; x <= old; ++x)
      in.Screen.scr_write_cell(r, static_cast<uint8_t>(x), ' ', in.Screen.blank_attribute());
  }
  set_row_length(in, r, end);
  set_row_link(in, r, end_link);
  // The run now ends on an earlier row. With 80 columns, 81 characters on rows 5 and 6 become 80
  // after a deletion: row 5 holds them all, takes over the end link, and row 6 is removed.
  if (last > r) {
    for (int x = r + 1; x <= last; ++x) row_blank_from(in, static_cast<uint8_t>(x), e.left);
    rows_reset(in, static_cast<uint8_t>(r + 1), last);
    rows_remove(in, static_cast<uint8_t>(r + 1), static_cast<uint8_t>(last - r));
  }
}

// Takes the run from (row, c), drops its first cell and writes the rest back from the same place,
// which closes the gap across wrapped rows. With no text at or after the position nothing changes.
void delete_at(Interp& in, uint8_t row, uint8_t c) {
  uint8_t last = row;
  std::vector<Cell> cells = take_tail(in, row, c, last);
  if (cells.empty()) return;
  cells.erase(cells.begin());
  put_tail(in, row, c, last, cells);
}

// The new character takes the current attribute, the ones pushed along keep theirs. When the run
// outgrows its last row at the window's bottom, the window scrolls and the cursor row moves with
// it, so callers must read the row again afterwards.
void insert_at(Interp& in, uint8_t row, uint8_t c, uint8_t ch) {
  uint8_t last = row;
  std::vector<Cell> cells = take_tail(in, row, c, last);
  cells.insert(cells.begin(), Cell{ch, in.Screen.attribute()});
  put_tail(in, row, c, last, cells);
}

// Pending wrap: the cursor continues on the next row, which becomes a wrap continuation.
void wrap(Interp& in) {
  EditorState& e = ed(in);
  if (row_link(in, e.row) != RowLink::Wrap) {
    // Typing in insert mode opens a row of its own for the continuation, so the text below moves
    // down instead of being overwritten. At the window's bottom the current row moves up, hence
    // the assignment.
    if (e.insert && e.reading) e.row = rows_insert_below(in, e.row);
    // Set before next_row, because a scroll there carries the link up along with its row.
    set_row_link(in, e.row, RowLink::Wrap);
  }
  next_row(in);
}

// The region end grows with what is typed further right or lower.
void grow_region(Interp& in) {
  EditorState& e = ed(in);
  if (!e.reading || e.region_start_row == 0) return;
  // Called before the cursor advances, so this is the column of the character just placed.
  uint8_t c = col(in);
  if (e.row > e.region_end_row || (e.row == e.region_end_row && c > e.region_end_col)) {
    e.region_end_row = e.row;
    e.region_end_col = c;
  }
}

// The screen in reading order within the window, for the word moves.
bool step_forward(const Interp& in, uint8_t& r, uint8_t& c) {
  // Goes by window position alone and ignores row links, so a word move can leave the logical
  // line. On false, r and c are unchanged.
  const EditorState& e = in.Editor;
  if (c < e.right) {
    ++c;
    return true;
  }
  if (r >= e.bottom) return false;
  ++r;
  c = e.left;
  return true;
}
bool step_back(const Interp& in, uint8_t& r, uint8_t& c) {
  const EditorState& e = in.Editor;
  if (c > e.left) {
    --c;
    return true;
  }
  if (r <= e.top) return false;
  --r;
  c = e.right;
  return true;
}
bool word_at(Interp& in, uint8_t r, uint8_t c) {
  return is_word_char(in.Screen.scr_read_char(r, c));
}

// Passes the rest of the word under the cursor, then the gap after it: in "AB  CD" from column 1
// it stops at column 5. If the window ends first, the cursor stays where it was, because set_pos
// is reached only on success.
void next_word(Interp& in) {
  EditorState& e = ed(in);
  uint8_t r = e.row, c = wrap_pending(in) ? e.right : col(in);
  while (word_at(in, r, c)) {
    if (!step_forward(in, r, c)) return;
  }
  while (!word_at(in, r, c)) {
    if (!step_forward(in, r, c)) return;
  }
  set_pos(in, r, c);
}

void previous_word(Interp& in) {
  EditorState& e = ed(in);
  uint8_t r = e.row, c = wrap_pending(in) ? e.right : col(in);
  // Steps back at least once, so from the first letter of a word the search goes on to the word
  // before, while from inside a word it ends at that word's own start.
  do {
    if (!step_back(in, r, c)) return;
  } while (!word_at(in, r, c));
  for (;;) {
    // Looks one place ahead on copies, so r and c remain on the last word character found.
    uint8_t pr = r, pc = c;
    if (!step_back(in, pr, pc) || !word_at(in, pr, pc)) break;
    r = pr;
    c = pc;
  }
  set_pos(in, r, c);
}

// Characters from the cursor to the start of the next word.
int to_next_word(Interp& in) {
  EditorState& e = ed(in);
  uint8_t r = e.row, c = col(in);
  int n = 0;
  uint8_t last = line_last_row(in, r);
  // On rows above the logical line's last one every column counts; on the last row only those up
  // to its length.
  auto more = [&] { return r < last || c <= row_length(in, r); };
  while (more() && word_at(in, r, c)) {
    ++n;
    if (!step_forward(in, r, c)) break;
  }
  while (more() && !word_at(in, r, c)) {
    ++n;
    if (!step_forward(in, r, c)) break;
  }
  return n;
}

void backspace(Interp& in) {
  EditorState& e = ed(in);
  uint8_t r = e.row, c = wrap_pending(in) ? static_cast<uint8_t>(e.right + 1) : col(in);
  // At the start of the input region the cursor does not step back, which keeps it out of the
  // prompt; the character under it is deleted instead.
  bool at_start = e.region_start_row != 0 && r == e.region_start_row && c <= e.region_start_col;
  uint8_t min_col =
      e.region_start_row != 0 && r == e.region_start_row ? e.region_start_col : e.left;
  if (!at_start) {
    if (c > e.left) {
      --c;
    } else if (r > e.top && row_link(in, static_cast<uint8_t>(r - 1)) == RowLink::Wrap) {
      --r;
      c = e.right;
    }
  }
  uint8_t len = row_length(in, r);
  // A cursor out past the text jumps back to the last character and deletes that: with length 5
  // and the cursor at column 20, c is 19 and becomes 5. If the row holds nothing from the leftmost
  // allowed column on, the cursor just moves.
  if (c > len) {
    if (len < min_col) {
      set_pos(in, r, c);
      return;
    }
    c = len;
  }
  set_pos(in, r, c);
  delete_at(in, r, c);
}

void tab(Interp& in, bool write_blanks) {
  EditorState& e = ed(in);
  if (write_blanks) {
    // Places at least one blank and stops at columns 9, 17, 25 and so on: from column 3 it fills 3
    // to 8. A pending wrap also ends it, so the blanks do not run on into the next row.
    do {
      editor_place(in, ' ');
    } while (!wrap_pending(in) && (col(in) - 1) % 8 != 0);
    return;
  }
  int c = col(in);
  // Column 3 gives 9 and column 9 gives 17. From column 73 the stop would be 81, past an 80-column
  // window, so the cursor goes to the next row, or stays put on the bottom one.
  int stop = ((c - 1) / 8 + 1) * 8 + 1;
  if (c >= e.right || stop > e.right) {
    if (e.row < e.bottom) set_pos(in, e.row + 1, e.left);
    return;
  }
  set_col(in, stop);
}

void line_feed(Interp& in, bool after_cr) {
  EditorState& e = ed(in);
  if (!after_cr && (e.insert || e.listing)) {
    // Split: the rest of the row moves to a new row, continued by a line feed.
    uint8_t r = e.row, c = wrap_pending(in) ? static_cast<uint8_t>(e.right + 1) : col(in);
    std::vector<Cell> cells;
    for (int k = c; k <= row_length(in, r); ++k) {
      auto kc = static_cast<uint8_t>(k);
      cells.push_back({in.Screen.scr_read_char(r, kc, true), in.Screen.scr_read_attr(r, kc)});
    }
    // Kept for the new row, which now stands before whatever followed this one. Splitting "ABCDE"
    // at column 4 leaves length 3 here and "DE" with length 2 below.
    RowLink link = row_link(in, r);
    if (!cells.empty()) row_blank_from(in, r, c);
    if (row_length(in, r) >= c) set_row_length(in, r, static_cast<uint8_t>(c - 1));
    r = rows_insert_below(in, r);
    set_row_link(in, r, RowLink::LineFeed);
    uint8_t n = static_cast<uint8_t>(r + 1);
    for (size_t i = 0; i < cells.size(); ++i) {
      in.Screen.scr_write_cell(n, static_cast<uint8_t>(e.left + i), cells[i].ch, cells[i].attr);
    }
    set_row_length(in, n, static_cast<uint8_t>(cells.empty() ? 0 : e.left + cells.size() - 1));
    set_row_link(in, n, link);
    set_pos(in, n, e.left);
    return;
  }
  next_row(in);
}

void end_of_line(Interp& in) {
  EditorState& e = ed(in);
  uint8_t last = line_last_row(in, e.row);
  uint8_t len = row_length(in, last);
  // A full row gives right + 1, the pending wrap, so typing continues on the next row.
  set_pos(in, last, len < e.left ? e.left : len + 1);
}

void erase_logical_line(Interp& in) {
  EditorState& e = ed(in);
  uint8_t first = line_first_row(in, e.row);
  uint8_t start = e.left;
  // When the cursor's line takes in the start of the input region, erasing begins there and the
  // prompt before it stays.
  if (e.region_start_row != 0 && first <= e.region_start_row && e.row >= e.region_start_row) {
    first = e.region_start_row;
    start = e.region_start_col;
  }
  uint8_t last = line_last_row(in, e.row);
  row_blank_from(in, first, start);
  if (row_length(in, first) >= start) set_row_length(in, first, static_cast<uint8_t>(start - 1));
  set_row_link(in, first, RowLink::End);
  for (int r = first + 1; r <= last; ++r) row_blank_from(in, static_cast<uint8_t>(r), e.left);
  // The emptied rows stay in place as blank rows; erase_to_line_end removes them and closes the
  // gap.
  if (last > first) rows_reset(in, static_cast<uint8_t>(first + 1), last);
  set_pos(in, first, start);
}

void erase_to_line_end(Interp& in) {
  EditorState& e = ed(in);
  if (wrap_pending(in)) return;
  uint8_t r = e.row, c = col(in);
  uint8_t last = line_last_row(in, r);
  RowLink end_link = RowLink::End;
  row_blank_from(in, r, c);
  if (row_length(in, r) >= c) set_row_length(in, r, static_cast<uint8_t>(c - 1));
  set_row_link(in, r, end_link);
  if (last > r) {
    rows_reset(in, static_cast<uint8_t>(r + 1), last);
    rows_remove(in, static_cast<uint8_t>(r + 1), static_cast<uint8_t>(last - r));
  }
}

void clear_to_window_end(Interp& in) {
  EditorState& e = ed(in);
  // With a wrap pending the column lies past the window, so the cursor's row keeps its text and
  // only the rows below are cleared.
  uint8_t c = wrap_pending(in) ? static_cast<uint8_t>(e.right + 1) : col(in);
  if (c <= e.right) row_blank_from(in, e.row, c);
  if (row_length(in, e.row) >= c) set_row_length(in, e.row, static_cast<uint8_t>(c - 1));
  set_row_link(in, e.row, RowLink::End);
  for (int r = e.row + 1; r <= e.bottom; ++r) row_blank_from(in, static_cast<uint8_t>(r), e.left);
  if (e.row < e.bottom) rows_reset(in, static_cast<uint8_t>(e.row + 1), e.bottom);
}

void clear_window(Interp& in) {
  EditorState& e = ed(in);
  in.Screen.scr_clear(2);
  // Without this the old lengths and links would outlive the text and tie new rows into lines that
  // are gone.
  rows_reset(in, e.top, e.bottom);
  set_pos(in, e.top, e.left);
}

}  // namespace

void editor_place(Interp& in, uint8_t c) {
  EditorState& e = ed(in);
  if (wrap_pending(in)) wrap(in);
  if (e.row > e.rows) e.row = e.rows;
  uint8_t k = col(in);
  if (e.insert && e.reading) {
    insert_at(in, e.row, k, c);
  } else {
    in.Screen.scr_write_char(e.row, k, c);
    // The length only grows here: overwriting in the middle of a row must not cut off the text to
    // its right.
    if (row_length(in, e.row) < k) set_row_length(in, e.row, k);
  }
  // Read after the insertion, which may have scrolled the window and moved the cursor row.
  e.placed_row = e.row;
  e.placed_col = k;
  grow_region(in);
  set_col(in, k + 1);
}

void editor_code(Interp& in, uint8_t code, bool after_cr) {
  EditorState& e = ed(in);
  if (ends_insert(code)) e.insert = false;
  switch (code) {
    case 0x01:
      if (e.direct && in.ErrorEditLine < kStartupLine) edit_line(in, in.ErrorEditLine);
      return;
    case 0x02:
      previous_word(in);
      return;
    case 0x05:
      erase_to_line_end(in);
      return;
    case 0x06:
      next_word(in);
      return;
    case 0x07:
      console_beep(in);
      return;
    case 0x08:
      backspace(in);
      return;
    case 0x09:
      // Blanks in insert mode, and while the last CHR$ made a 9: a program's CHR$(9) tabs
      // blank what they pass over. Otherwise the cursor moves over the text.
      tab(in, e.insert || in.values.LastChr == 9);
      return;
    case 0x0A:
      line_feed(in, after_cr);
      return;
    case 0x0B:
      set_pos(in, e.top, e.left);
      return;
    case 0x0C:
      clear_window(in);
      return;
    case 0x0D:
      // Cuts the link to the row below but stays on this row; moving down is left to a line feed.
      set_row_link(in, e.row, RowLink::End);
      set_col(in, e.left);
      return;
    case 0x0E:
      end_of_line(in);
      return;
    case 0x12:
      e.insert = !e.insert;
      return;
    case 0x14:
      in.Screen.set_key_line(true);
      editor_show_key_line(in);
      return;
    case 0x15:
      erase_logical_line(in);
      return;
    case 0x17:
      // The count is taken once, before the text shifts. The cursor stays put while each deletion
      // brings the next character under it.
      for (int n = to_next_word(in); n > 0; --n) delete_at(in, e.row, col(in));
      return;
    case 0x18:
    case 0x19:
      if (e.reading) editor_show_neighbour(in, code == 0x18);
      return;
    case 0x1A:
      clear_to_window_end(in);
      return;
    case 0x1C:
      if (col(in) < e.right)
        set_col(in, col(in) + 1);
      else if (e.row < e.bottom)
        set_pos(in, e.row + 1, e.left);
      return;
    case 0x1D:
      if (wrap_pending(in))
        set_col(in, e.right);
      else if (col(in) > e.left)
        set_col(in, col(in) - 1);
      else if (e.row > e.top)
        set_pos(in, e.row - 1, e.right);
      return;
    case 0x1E:
      if (e.row > e.top) --e.row;
      // A column past the window would carry the owed wrap over to another row, so the cursor is
      // pulled back to the last column.
      if (wrap_pending(in)) set_col(in, e.right);
      return;
    case 0x1F:
      if (e.row < e.bottom) ++e.row;
      if (wrap_pending(in)) set_col(in, e.right);
      return;
    case 0x7F:
      if (!wrap_pending(in)) delete_at(in, e.row, col(in));
      return;
    default:
      if (code > 0x20) editor_place(in, code);  // a 255-prefixed plain character
      return;
  }
}

}  // namespace tarvic
