/*
 * Reads the arguments of the text-screen statements, checks them, then changes two states kept
 * side by side: in.Editor, with the text window and the logical cursor, and in.Screen, with the
 * display's own cursor, colours and key-line switch. home_cursor and stmt_locate set both cursors,
 * which keeps them in step. An argument left out arrives as -1 and takes the current value. VIEW
 * PRINT records its bottom row in the screen state, where LOCATE and KEY ON consult it and a
 * change of width clears it.
 */
#include "console/screen_statements.h"

#include <array>
#include <span>
#include <string>

#include "console/console_output.h"
#include "console/screen_editor.h"
#include "console/screen_editor_rows.h"
#include "console/screen_mode.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "core/trap_statements.h"
#include "graphics/view_window.h"
#include "graphics/graphics_reset.h"
#include "machine/machine_layer.h"
#include "values/eval.h"
#include "values/eval_arith.h"

namespace tarvic {

namespace {

using machine::CursorKind;
constexpr uint8_t kRows = machine::kScreenRows;

bool at_end(Interp& in) {
  return is_statement_end(current_char(in));
}

// Up to N optional byte arguments separated by commas; -1 where one is missing.
template <size_t N>
std::array<int, N> byte_arguments(Interp& in) {
  std::array<int, N> a;
  a.fill(-1);
  for (size_t i = 0; i < N && !at_end(in); ++i) {
    if (current_char(in) != ',') a[i] = eval_byte(in);
    if (current_char(in) != ',') break;
    next_char(in);
    // A comma after the last permitted argument is error 5; after an earlier one it may end the
    // list, so COLOR 7, gives 7, -1, -1.
    if (i + 1 == N) raise_error(Err::IllegalFunctionCall);
  }
  return a;
}

uint8_t column(const Interp& in) {
  return editor_column(in);
}

// The editor's column may stand beyond the right edge, for example 81 with right at 80; the move
// to the next line is then still to be made.
bool wrap_pending(const Interp& in) {
  return column(in) > in.Editor.right;
}

// The cursor row, or the next row when a wrap is pending above row 24.
uint8_t effective_row(const Interp& in) {
  uint8_t r = in.Editor.row;
  if (wrap_pending(in) && r < kRows - 1) ++r;
  return r;
}

void home_cursor(Interp& in, CursorKind kind) {
  const EditorState& e = in.Editor;
  editor_set_cursor(in, e.top, e.left);
  in.Screen.scr_set_cursor(kind, e.top, e.left);
}

bool text_mode(const Interp& in) {
  uint8_t m = in.Screen.video_mode();
  return m <= 3 || m == 7;
}

void copy_soft_key(Interp& in, int k, StringDesc s) {
  uint16_t at = static_cast<uint16_t>(fixed::kSoftKeys + (k - 1) * 16);
  in.ws.fill(at, 0, 16);
  // Fifteen characters at most leave at least one of the 16 zeroed bytes as the end mark key_list
  // looks for. Key 3 has its slot at offset 32.
  uint8_t n = s.len > 15 ? 15 : s.len;
  in.ws.move(at, s.addr, n);
}

void key_list(Interp& in) {
  for (int k = 1; k <= 10; ++k) {
    console_put_char(in, 'F');
    console_write(in, std::to_string(k));
    console_put_char(in, ' ');
    uint16_t at = static_cast<uint16_t>(fixed::kSoftKeys + (k - 1) * 16);
    for (int i = 0; i < 15; ++i) {
      uint8_t c = in.ws.byte(static_cast<uint16_t>(at + i));
      if (c == 0) break;
      console_put_char(in, machine::control_glyph(c));
    }
    console_new_line(in);
  }
}

void key_define(Interp& in) {
  int k = eval_byte(in);
  expect_char(in, ',');
  uint16_t desc = eval_string(in);
  StringDesc s = string_at(in, desc);
  string_free_temp(in, desc);
  if (k >= 1 && k <= 10) {
    copy_soft_key(in, k, s);
    if (in.Screen.key_line_on()) editor_show_key_line(in);
    return;
  }
  // Keys 15-20 are trap keys: a shift state and a scan code, kept by the key-trap layer.
  std::span<const uint8_t> pair(in.ws.data() + s.addr, s.len);
  if (k >= 15 && k <= 20 &&
      machine::key_trap_request(in.layer, machine::keyreq::Define, k, pair) == 0)
    return;
  raise_error(Err::IllegalFunctionCall);
}

}  // namespace

void key_line_on(Interp& in) {
  in.Screen.set_key_line(true);
  editor_show_key_line(in);
}

void stmt_cls(Interp& in) {
  bool graphics = in.Screen.graphics();
  bool view = graphics && graphics_view_active(in);
  bool given = !at_end(in);
  // With a graphics view active a bare CLS clears just that view; otherwise it acts as CLS 2 on
  // the text window.
  int n = view ? 1 : 2;
  if (given) n = eval_byte(in);
  if (!at_end(in)) raise_error(Err::Syntax);
  if (!in.Screen.scr_clear(static_cast<uint8_t>(n))) raise_error(Err::IllegalFunctionCall);
  if (n == 1) {
    if (view) graphics_clear_view(in);
    return;
  }
  const EditorState& e = in.Editor;
  if (n == 0) {
    graphics_reset(in);
    rows_reset(in, 1, 26);
  } else {
    // Only a bare CLS resets the graphics coordinates here; a written CLS 2 keeps them.
    if (!given && graphics && !view) graphics_reset_coordinates(in);
    rows_reset(in, e.top, e.bottom);
  }
  editor_show_key_line(in);
  home_cursor(in, CursorKind::Hidden);
}

void stmt_locate(Interp& in) {
  std::array<int, 5> a = byte_arguments<5>(in);
  const EditorState& e = in.Editor;
  int row = a[0] >= 0 ? a[0] : effective_row(in);
  // With a wrap pending, a missing column means 1, to match the row effective_row moved on to:
  // from row 5, column 81 of 80, a LOCATE without position lands on row 6, column 1.
  int col = a[1] >= 0 ? a[1] : (wrap_pending(in) ? 1 : column(in));
  // Row 25 lies outside the default window, yet it is open while the key line is off and no VIEW
  // PRINT bottom is recorded.
  bool row_ok = (row >= e.top && row <= e.bottom) ||
                (row == kRows && !in.Screen.key_line_on() && in.Screen.view_print_bottom() == 0);
  if (!row_ok || col < e.left || col > e.right) raise_error(Err::IllegalFunctionCall);
  // The position is checked first and the cursor moves last, so a refused shape leaves it in
  // place. Missing shape values go through as -1.
  if (!in.Screen.scr_cursor_shape(a[2], a[3], a[4])) raise_error(Err::IllegalFunctionCall);
  editor_set_cursor(in, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
  in.Screen.scr_set_cursor(CursorKind::Program, static_cast<uint8_t>(row),
                           static_cast<uint8_t>(col));
}

void stmt_color(Interp& in) {
  if (!text_mode(in)) {
    graphics_color(in, byte_argument_list(in));
    return;
  }
  std::array<int, 3> a = byte_arguments<3>(in);
  int fg = a[0] >= 0 ? a[0] : in.Screen.text_foreground();
  int bg = a[1] >= 0 ? a[1] : in.Screen.text_background();
  int border = a[2] >= 0 ? a[2] : in.Screen.border();
  if (fg > 31 || bg > 15 || border > 15) raise_error(Err::IllegalFunctionCall);
  in.Screen.scr_set_colours(static_cast<uint8_t>(fg), static_cast<uint8_t>(bg));
  in.Screen.set_border(static_cast<uint8_t>(border));
}

void stmt_key(Interp& in) {
  switch (current_char(in)) {
    case tok::On:
      next_char(in);
      // A text window reaching row 25 would share that row with the key line, so the line cannot
      // be switched on.
      if (in.Screen.view_print_bottom() == kRows) raise_error(Err::IllegalFunctionCall);
      key_line_on(in);
      return;
    case tok::Off:
      next_char(in);
      if (in.Screen.key_line_on()) {
        in.Screen.set_key_line(false);
        editor_show_key_line(in);
      }
      return;
    case tok::List:
      next_char(in);
      key_list(in);
      return;
    case '(':
      key_trap_statement(in);
      return;
    default:
      key_define(in);
      return;
  }
}

namespace {
// The screen side of WIDTH: 40 or 80 columns (and 25 rows), else error 5.
void apply_screen_width(Interp& in, int n, int rows) {
  // This test precedes the cast to 8 bits, which would turn 296 into a valid 40.
  if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
  uint8_t before = in.Screen.scr_width();
  if (!in.Screen.scr_set_width(static_cast<uint8_t>(n), static_cast<uint8_t>(rows))) {
    raise_error(Err::IllegalFunctionCall);
  }
  // Asking for the width already in force changes nothing below: window, graphics and cursor stay.
  if (in.Screen.scr_width() == before) return;
  editor_set_width(in, in.Screen.scr_width());
  graphics_reset(in);
  in.Screen.set_view_print_bottom(0);
  editor_show_key_line(in);
  home_cursor(in, CursorKind::Program);
}
}  // namespace

void screen_width_statement(Interp& in, int n) {
  int rows = kRows;
  if (current_char(in) == ',') {
    next_char(in);
    rows = eval_byte(in);
  }
  apply_screen_width(in, n, rows);
}

void set_screen_width(Interp& in, uint8_t width) {
  apply_screen_width(in, width, kRows);
}

void stmt_view(Interp& in) {
  if (current_char(in) != tok::Print) return graphics::view_statement(in);
  next_char(in);
  uint8_t top = 1, bottom = kRows - 1, left = 1, right = in.ConsoleWidth;
  bool given = !at_end(in);
  if (given) {
    top = eval_byte(in);
    expect_char(in, tok::To);
    bottom = eval_byte(in);
    if (current_char(in) == ',') {
      next_char(in);
      left = eval_byte(in);
      expect_char(in, tok::To);
      right = eval_byte(in);
    }
  }
  if (!editor_set_window(in, top, bottom, left, right)) raise_error(Err::IllegalFunctionCall);
  // Zero records that no window was given. VIEW PRINT 1 TO 24 has the default bounds but stores
  // 24, which closes row 25 to LOCATE until a bare VIEW PRINT or a change of width.
  in.Screen.set_view_print_bottom(given ? bottom : 0);
  home_cursor(in, CursorKind::Program);
}

Value fn_csrlin(Interp& in, FnArgs&) {
  return int_value(effective_row(in));
}

Value fn_screen(Interp& in, FnArgs&) {
  expect_char(in, '(');
  int row = eval_byte(in);
  expect_char(in, ',');
  int col = eval_byte(in);
  int z = 0;
  if (current_char(in) == ',') {
    next_char(in);
    z = eval_byte(in);
  }
  expect_char(in, ')');
  const EditorState& e = in.Editor;
  if (row == 0 && col == 0) raise_error(Err::IllegalFunctionCall);
  // One zero coordinate stands for 1 if the window starts there, so SCREEN(0,5) reads row 1; both
  // zero is an error.
  if (row == 0 && e.top == 1) row = 1;
  if (col == 0 && e.left == 1) col = 1;
  bool row_ok = (row >= e.top && row <= e.bottom) || (row == kRows && !in.Screen.key_line_on());
  if (!row_ok || col < e.left || col > e.right) raise_error(Err::IllegalFunctionCall);
  auto r = static_cast<uint8_t>(row), c = static_cast<uint8_t>(col);
  machine::TextScreen& s = in.Screen;
  // The cursor's kind and position are saved here and restored after the read, so the function
  // leaves the cursor as it found it.
  CursorKind kind = s.cursor_kind();
  uint8_t cr = s.cursor_row(), cc = s.cursor_column();
  int v = z != 0 ? s.scr_read_attr(r, c) : s.scr_read_char(r, c, true);
  s.scr_set_cursor(kind, cr, cc);
  return int_value(static_cast<int16_t>(v));
}

}  // namespace tarvic
