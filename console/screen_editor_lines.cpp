// Editor codes 0x18 and 0x19: the program line before or after the one whose number starts the
// logical line under the cursor, shown on rows opened above or below that line. The cursor goes
// to the start of the shown line, so that pressing the key again walks on through the program.
#include <algorithm>
#include <string>

#include "console/screen_editor.h"
#include "console/screen_editor_rows.h"
#include "core/detokenizer.h"
#include "core/interp.h"
#include "core/program_store.h"

namespace tarvic {

namespace {

// Stands above every line number: the line before it is the program's last.
constexpr uint32_t kPastLastLine = 65536;

// The line number the logical line through `first` begins with (blanks before it skipped);
// -1 when it begins with something else.
int32_t leading_line_number(Interp& in, uint8_t first) {
  const EditorState& e = in.Editor;
  uint32_t n = 0;
  bool digits = false;
  for (uint8_t r = first;; ++r) {
    for (int k = e.left; k <= row_length(in, r); ++k) {
      uint8_t c = in.Screen.scr_read_char(r, static_cast<uint8_t>(k));
      if (c >= '0' && c <= '9') {
        digits = true;
        n = std::min(n * 10 + (c - '0'), kPastLastLine);
      } else if (digits || c != ' ') {
        return digits ? static_cast<int32_t>(n) : -1;
      }
    }
    if (row_link(in, r) != RowLink::Wrap || r >= e.bottom) break;
  }
  return digits ? static_cast<int32_t>(n) : -1;
}

// The record of the last line numbered below n (`before`) or the first above it; 0 when none.
uint16_t neighbour_record(const Interp& in, uint32_t n, bool before) {
  uint16_t found = 0;
  for (uint16_t rec = in.ProgramStart, link; (link = next_record(in, rec)) != 0; rec = link) {
    uint16_t number = in.ws.word(static_cast<uint16_t>(rec + 2));
    if (before) {
      if (number >= n) break;
      found = rec;
    } else if (number > n) {
      return rec;
    }
  }
  return found;
}

// The line as edit_line shows it: its number, a blank (none before a tab) and its listed text.
std::string shown_text(Interp& in, uint16_t rec) {
  uint16_t number = in.ws.word(static_cast<uint16_t>(rec + 2));
  uint16_t text = static_cast<uint16_t>(rec + 4);
  std::string s = std::to_string(number);
  if (number != 0 && in.ws.byte(text) != '\t') s.push_back(' ');
  return s + listed_text(in, detokenize_line(in, text));
}

// Writes `text` from the blank row `row`; rows are opened below as it wraps or meets a line
// feed, so what stands under it moves down. Control characters show as their symbols, so the
// line reads back as it is stored. Returns the row the text begins on after any scrolling.
uint8_t write_shown(Interp& in, uint8_t row, const std::string& text) {
  const EditorState& e = in.Editor;
  uint8_t start = row, r = row;
  int k = e.left;
  for (char ch : text) {
    auto c = static_cast<uint8_t>(ch);
    if (c == '\n' || k > e.right) {
      set_row_length(in, r, static_cast<uint8_t>(k > e.left ? k - 1 : 0));
      uint8_t at = rows_insert_below(in, r);
      if (at != r && start > e.top) --start;  // at the window's bottom the rows moved up
      set_row_link(in, at, c == '\n' ? RowLink::LineFeed : RowLink::Wrap);
      r = static_cast<uint8_t>(at + 1);
      k = e.left;
      if (c == '\n') continue;
    }
    in.Screen.scr_write_cell(r, static_cast<uint8_t>(k), c, in.Screen.attribute());
    ++k;
  }
  set_row_length(in, r, static_cast<uint8_t>(k > e.left ? k - 1 : 0));
  set_row_link(in, r, RowLink::End);
  return start;
}

}  // namespace

void editor_show_neighbour(Interp& in, bool before) {
  EditorState& e = in.Editor;
  if (in.ProtectedProgram || e.row > e.bottom) return;
  uint8_t first = line_first_row(in, e.row);
  int32_t n = leading_line_number(in, first);
  if (n < 0) return;
  uint16_t rec = neighbour_record(in, static_cast<uint32_t>(n), before);
  if (rec == 0) return;
  uint8_t row;
  if (before) {
    rows_scroll_down(in, first, e.bottom);  // a blank row where the logical line began
    row = first;
  } else {
    uint8_t last = line_last_row(in, e.row);
    row = static_cast<uint8_t>(rows_insert_below(in, last) + 1);
  }
  row = write_shown(in, row, shown_text(in, rec));
  editor_set_cursor(in, row, e.left);
}

}  // namespace tarvic
