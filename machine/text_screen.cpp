/*
 * Drives a 25-row character screen in text and graphics modes. Callers count cells from 1, and
 * place() turns them into the 0-based position the display services use. Reads, writes and
 * blanking move that position, so scr_clear_eol, key_line_show and the cell-by-cell moves end by
 * returning it to row_ and column_. In graphics modes the cursor is part of the picture, so
 * hide_drawn_cursor comes before cells are read, changed or moved. Both start and change_mode
 * reload the shapes and window from the mode in force.
 */
#include "machine/text_screen.h"

#include <algorithm>
#include <string>

namespace tarvic::machine {

namespace {

constexpr CursorShape kHiddenShape{platform::kCursorHiddenBit, 0};
// Hidden, insert, normal, program: colour and monochrome set-ups.
constexpr std::array<CursorShape, 4> kColourShapes{{kHiddenShape, {4, 7}, {6, 7}, {6, 7}}};
constexpr std::array<CursorShape, 4> kMonoShapes{{kHiddenShape, {4, 12}, {11, 12}, {11, 12}}};

// Control characters and the symbols that stand for them; every other code stands for itself.
struct Glyph {
  uint8_t code, symbol;
};
constexpr Glyph kControlGlyphs[] = {
    {7, 0x0E},  {8, 0xFE},  {9, 0x1A},  {10, 0x1B}, {11, 0x7F}, {12, 0x16},
    {13, 0x1B}, {28, 0x10}, {29, 0x11}, {30, 0x18}, {31, 0x19},
};

constexpr uint8_t kLabelWidth = 6;

// Each label takes 8 columns (number, text, space), so 10 fill 80 columns and 5 fill 40; at other
// widths two are shown, taking 16.
uint8_t label_count(uint8_t width) {
  return width == 80 ? 10 : width == 40 ? 5 : 2;
}

}  // namespace

uint8_t control_glyph(uint8_t c) {
  for (const Glyph& g : kControlGlyphs) {
    if (g.code == c) return g.symbol;
  }
  return c;
}

TextScreen::TextScreen(MachineLayer& layer) : layer_(layer), hw_(layer.hw) {
  display_start(layer_);
  start();
}

void TextScreen::start() {
  shapes_ = monochrome() ? kMonoShapes : kColourShapes;
  program_visible_ = false;
  kind_ = CursorKind::Hidden;
  drawn_ = CursorKind::Hidden;
  scr_set_window(1, 1, scr_width(), kScreenRows);
  key_line_on_ = false;
  view_print_bottom_ = 0;
}

void TextScreen::place(uint8_t row, uint8_t column) {
  display_service(layer_, dsvc::SetCursor, static_cast<uint8_t>(row - 1),
                  static_cast<uint8_t>(column - 1));
}

uint8_t TextScreen::text_colour() const {
  return std::min(d().graphics_foreground, largest_colour(layer_));
}

// Drawing is by exclusive-OR, so a second call with the same kind restores the picture. drawn_row_
// and drawn_column_ must name the cell before the call.
void TextScreen::draw_cursor(CursorKind kind) {
  place(drawn_row_, drawn_column_);
  display_service(layer_, dsvc::DrawCursor, kind == CursorKind::Insert ? 0 : 1);
}

// Leaves the BIOS cursor where the drawn one stood, so callers that go on to a cell call place()
// afterwards. kind_ keeps its value.
void TextScreen::hide_drawn_cursor() {
  if (drawn_ == CursorKind::Hidden) return;
  if (graphics()) draw_cursor(drawn_);
  drawn_ = CursorKind::Hidden;
}

void TextScreen::show_shape(CursorKind kind) {
  CursorShape s = shapes_[static_cast<int>(kind)];
  if (kind == CursorKind::Program && !program_visible_) s = kHiddenShape;
  video().set_cursor_type(s.start, s.end);
}

void TextScreen::scr_set_cursor(CursorKind kind, uint8_t row, uint8_t column) {
  if (row == 0 || row > kScreenRows || column == 0 || column > scr_width()) return;
  hide_drawn_cursor();
  kind_ = kind;
  row_ = row;
  column_ = column;
  place(row, column);
  if (!graphics()) {
    show_shape(kind);
    return;
  }
  // The program's cursor is not drawn in graphics modes, though kind_ still reports Program.
  CursorKind k = kind == CursorKind::Program ? CursorKind::Hidden : kind;
  if (k == CursorKind::Hidden) return;
  drawn_ = k;
  drawn_row_ = row;
  drawn_column_ = column;
  draw_cursor(k);
}

// The checks come before the first assignment, so a refused call changes nothing. A start without
// a stop gives one line: start 5 makes the normal shape {5, 5}. The insert shape takes the new end
// but keeps its own start: on a colour display 2 and 7 give normal {2, 7} and insert {4, 7}.
bool TextScreen::scr_cursor_shape(int visible, int start, int stop) {
  if (visible >= 0 && visible > 1) return false;
  if (start > 31 || stop > 31) return false;
  if (stop >= 0 && start < 0) return false;
  if (visible >= 0) program_visible_ = visible == 1;
  if (start >= 0) {
    if (stop < 0) stop = start;
    auto s = static_cast<uint8_t>(start);
    shapes_[2].start = shapes_[3].start = s;
  }
  if (stop >= 0) {
    auto e = static_cast<uint8_t>(stop);
    shapes_[1].end = shapes_[2].end = shapes_[3].end = e;
  }
  if (!graphics()) show_shape(kind_);
  return true;
}

// row_ and column_ keep the last cursor position set, not the cell read, which lets scr_move_cells
// put the BIOS cursor back after its reads. kind_ stays Hidden until the next scr_set_cursor.
uint8_t TextScreen::scr_read_char(uint8_t row, uint8_t column, bool raw) {
  if (row == 0 || row > kScreenRows || column == 0 || column > scr_width()) return ' ';
  hide_drawn_cursor();
  place(row, column);
  kind_ = CursorKind::Hidden;
  if (!graphics()) show_shape(kind_);
  auto c = static_cast<uint8_t>(display_service(layer_, dsvc::ReadChar));
  return c == 0 && !raw ? ' ' : c;
}

uint8_t TextScreen::scr_read_attr(uint8_t row, uint8_t column) {
  if (row == 0 || row > kScreenRows || column == 0 || column > scr_width()) return 0;
  auto r = static_cast<uint8_t>(row - 1), c = static_cast<uint8_t>(column - 1);
  if (graphics()) {
    hide_drawn_cursor();
    return display_cell_colour(layer_, r, c);
  }
  return video().cell(active_page(), r, c).attr;
}

void TextScreen::scr_write_char(uint8_t row, uint8_t column, uint8_t ch) {
  scr_write_cell(row, column, ch, attribute_);
}

void TextScreen::scr_write_cell(uint8_t row, uint8_t column, uint8_t ch, uint8_t attr) {
  if (row == 0 || row > kScreenRows || column == 0 || column > scr_width()) return;
  hide_drawn_cursor();
  place(row, column);
  // In a graphics mode text takes the graphics foreground colour.
  display_service(layer_, dsvc::WriteChar, ch, graphics() ? text_colour() : attr, 1);
}

void TextScreen::scr_clear_eol(uint8_t row, uint8_t column) {
  if (row == 0 || row > kScreenRows || column == 0 || column > scr_width()) return;
  hide_drawn_cursor();
  place(row, column);
  display_service(layer_, dsvc::WriteChar, ' ', graphics() ? text_colour() : blank_attribute_,
                  static_cast<uint16_t>(scr_width() - column + 1));
  place(row_, column_);
}

// Edges are 0-based and inclusive, unlike the public cell calls. In BIOS scrolls a count of 0
// blanks the whole rectangle, which scr_clear relies on.
void TextScreen::scroll(bool up, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom,
                        uint8_t right) {
  if (graphics()) {
    hide_drawn_cursor();
    display_service(layer_, up ? dsvc::ScrollUp : dsvc::ScrollDown, lines, blank_attribute_, top,
                    left, bottom, right);
    return;
  }
  auto& v = video();
  uint16_t length = v.page_length();
  if (!monochrome()) v.set_page_offset(static_cast<uint16_t>(active_page() * length));
  if (up) {
    v.scroll_up(lines, blank_attribute_, top, left, bottom, right);
  } else {
    v.scroll_down(lines, blank_attribute_, top, left, bottom, right);
  }
  if (!monochrome()) v.set_page_offset(static_cast<uint16_t>(visual_page() * length));
}

void TextScreen::scr_move_cells(uint8_t r1, uint8_t c1, uint8_t r2, uint8_t c2, uint8_t rows,
                                uint8_t cells) {
  if (r1 == 0 || r2 == 0 || c1 == 0 || c2 == 0 || rows == 0 || cells == 0) return;
  uint8_t width = scr_width();
  if (r1 == r2) {
    // Shift within the row, one cell at a time from the end that moves first.
    int n = std::min<int>(cells, width - std::max(c1, c2) + 1);
    // The run is cut at the right edge: at width 80, moving 80 cells from column 75 to 76 leaves n
    // = 5, and the old column 80 is lost.
    if (n <= 0) return;
    auto at = [&](int c) { return static_cast<uint8_t>(c); };
    if (layer_.display.processor && c1 != c2) {
      // One byte copy of the row's pixel lines, then spaces where the run has left.
      hide_drawn_cursor();
      vdp_shift_cells(layer_, static_cast<uint8_t>(r1 - 1), static_cast<uint8_t>(c1 - 1),
                      static_cast<uint8_t>(c2 - 1), static_cast<uint8_t>(n));
      // Only cells the run left and did not cover again are blanked: 5 cells from column 10 to 8
      // cover 8-12, so 13 and 14 become spaces; from 10 to 12, columns 10 and 11 do.
      int from = c2 > c1 ? c1 : std::max(c2 + n, int{c1});
      int to = c2 > c1 ? std::min(int{c2}, c1 + n) : c1 + n;
      for (int c = from; c < to; ++c) scr_write_cell(r1, at(c), ' ', blank_attribute_);
      place(row_, column_);
      return;
    }
    if (c2 > c1) {
      // Moving right starts at the far end, since targets may overlap sources still to be read.
      // Raw reads keep a character 0 from turning into a space.
      for (int i = n - 1; i >= 0; --i) {
        scr_write_cell(r1, at(c2 + i), scr_read_char(r1, at(c1 + i), true),
                       scr_read_attr(r1, at(c1 + i)));
      }
      for (int c = c1; c < c2 && c < c1 + n; ++c) scr_write_cell(r1, at(c), ' ', blank_attribute_);
    } else if (c2 < c1) {
      for (int i = 0; i < n; ++i) {
        scr_write_cell(r1, at(c2 + i), scr_read_char(r1, at(c1 + i), true),
                       scr_read_attr(r1, at(c1 + i)));
      }
      for (int c = std::max(c2 + n, int{c1}); c < c1 + n; ++c) {
        scr_write_cell(r1, at(c), ' ', blank_attribute_);
      }
    }
    place(row_, column_);
    return;
  }
  // Whole rows ignore c1 and c2. The scrolled area spans source and target: 4 rows from 5 to 3
  // scroll 0-based rows 2-7 up by 2, leaving rows 7 and 8 blank.
  if (cells >= width) {
    if (r2 < r1) {
      scroll(true, static_cast<uint8_t>(r1 - r2), static_cast<uint8_t>(r2 - 1), 0,
             static_cast<uint8_t>(r1 + rows - 2), static_cast<uint8_t>(width - 1));
    } else {
      scroll(false, static_cast<uint8_t>(r2 - r1), static_cast<uint8_t>(r1 - 1), 0,
             static_cast<uint8_t>(r2 + rows - 2), static_cast<uint8_t>(width - 1));
    }
    return;
  }
  // Part rows: cell by cell, in the order that never overwrites a cell still to be read.
  for (int k = 0; k < rows; ++k) {
    int i = r2 > r1 ? rows - 1 - k : k;
    auto from = static_cast<uint8_t>(r1 + i), to = static_cast<uint8_t>(r2 + i);
    if (from > kScreenRows || to > kScreenRows) continue;
    for (int c = 0; c < cells && c1 + c <= width && c2 + c <= width; ++c) {
      auto fc = static_cast<uint8_t>(c1 + c), tc = static_cast<uint8_t>(c2 + c);
      scr_write_cell(to, tc, scr_read_char(from, fc, true), scr_read_attr(from, fc));
    }
  }
  place(row_, column_);
}

// 1 is accepted and changes nothing here. 0 leaves the cursor hidden at row 25, column 1, and its
// scroll stops at 0-based row 23 to spare the key line. 2 leaves the cursor kind to the caller.
bool TextScreen::scr_clear(uint8_t n) {
  if (n > 2) return false;
  bool processor = layer_.display.processor;
  if (n == 0) {
    hide_drawn_cursor();
    if (processor)
      vdp_clear_pages(layer_);
    else
      scroll(true, 0, 0, 0, kScreenRows - 2, static_cast<uint8_t>(scr_width() - 1));
    scr_set_cursor(CursorKind::Hidden, kScreenRows, 1);
  } else if (n == 2) {
    hide_drawn_cursor();
    if (processor)
      vdp_clear_window(layer_, window_top_, window_bottom_);
    else
      scroll(true, 0, window_top_, window_left_, window_bottom_, window_right_);
  }
  return true;
}

// Edges must be at least 1, as 0 would wrap to 255 when made 0-based.
void TextScreen::scr_set_window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
  window_left_ = static_cast<uint8_t>(left - 1);
  window_top_ = static_cast<uint8_t>(top - 1);
  window_right_ = static_cast<uint8_t>(right - 1);
  window_bottom_ = static_cast<uint8_t>(bottom - 1);
}

// The attribute holds three background bits, but background_ keeps the full value, which
// set_border tests. Foreground 17 on background 1 packs to 0x91.
void TextScreen::scr_set_colours(uint8_t foreground, uint8_t background) {
  foreground_ = foreground;
  background_ = background;
  attribute_ = blank_attribute_ = packed_attribute(foreground, background);
}

void TextScreen::set_border(uint8_t colour) {
  border_ = colour;
  // Border 4 over background 9 sends 20, while border_ stays 4. The background must therefore be
  // set before the border.
  video().set_border(static_cast<uint8_t>(background_ >= 8 ? colour + 16 : colour));
}

void TextScreen::set_graphics_colours(uint8_t foreground, uint8_t background) {
  d().graphics_foreground = foreground;
  d().graphics_background = background;
}

void TextScreen::set_text_attributes(uint8_t attribute, uint8_t blank) {
  attribute_ = attribute;
  blank_attribute_ = blank;
}

// The drawn cursor goes while the old mode is in force, because hide_drawn_cursor asks graphics()
// about the current one. Shapes and window follow display_change_mode, since they depend on the
// new mode and width.
void TextScreen::change_mode(uint8_t video_mode, uint8_t width, bool keep) {
  hide_drawn_cursor();
  if (is_processor_mode(video_mode)) {
    foreground_ = 255;
    background_ = 0;
    attribute_ = reverse_attribute_ = blank_attribute_ = 0;
  } else {
    foreground_ = 7;
    background_ = 0;
    attribute_ = 0x07;
    reverse_attribute_ = 0x70;
    blank_attribute_ = is_memory_mapped_mode(video_mode) ? 0 : 0x07;
  }
  display_change_mode(layer_, video_mode, width);
  shapes_ = monochrome() ? kMonoShapes : kColourShapes;
  scr_set_window(1, 1, scr_width(), kScreenRows);
  if (!keep) scr_clear(0);
}

bool TextScreen::scr_set_width(uint8_t width, uint8_t rows) {
  if (rows != kScreenRows || (width != 40 && width != 80)) return false;
  if (width == scr_width() || monochrome()) return true;
  uint8_t mode = video_mode();
  if (mode <= 6) {
    // Flipping bit 1 pairs 0 with 2, 1 with 3 and 4 with 6. Mode 5 would become 7, the monochrome
    // mode, so it goes to 6 as well.
    mode ^= 2;
    if (mode == 7) mode = 6;
  } else if (mode == 8 || mode == 9) {
    mode |= 2;
  } else {
    mode ^= 6;
  }
  // Set before change_mode, whose clearing may scroll the active page.
  d().active_page = d().visual_page = 0;
  if (mode == 4) d().burst = true;
  change_mode(mode, width, false);
  shapes_[3] = CursorShape{6, 7};
  return true;
}

void TextScreen::key_line_show(SoftKeySlots keys) {
  if (!key_line_on_) {
    if (view_print_bottom_ != kScreenRows) scr_clear_eol(kScreenRows, 1);
    return;
  }
  uint8_t normal = attribute_;
  uint8_t reverse = background_ == 0 ? packed_attribute(0, 7) : packed_attribute(7, 0);
  uint8_t column = 1;
  auto put = [&](uint8_t ch, uint8_t attr) {
    if (column > scr_width()) return;
    scr_write_cell(kScreenRows, column++, ch, attr);
  };
  hide_drawn_cursor();
  for (unsigned k = 1; k <= label_count(scr_width()); ++k) {
    std::string number = std::to_string(k);
    for (char d : number) put(static_cast<uint8_t>(d), normal);
    // A second digit takes a column from the text: key 10 gets 5 characters where keys 1-9 get 6,
    // so each label still spans 8 columns.
    unsigned label = kLabelWidth - (number.size() - 1);
    const uint8_t* text = keys.data() + (k - 1) * kSoftKeySlot;
    unsigned i = 0;
    for (; i < label && i < kSoftKeySlot - 1 && text[i] != 0; ++i)
      put(control_glyph(text[i]), reverse);
    for (; i < label; ++i) put(' ', normal);
    put(' ', normal);
  }
  while (column <= scr_width()) put(' ', blank_attribute_);
  place(row_, column_);
}

void TextScreen::scr_end(uint8_t row) {
  key_line_on_ = false;
  scr_clear_eol(kScreenRows, 1);
  scr_set_cursor(CursorKind::Normal,
                 row < kScreenRows ? static_cast<uint8_t>(row + 1) : kScreenRows, 1);
  // In graphics modes scr_set_cursor has just drawn a cursor into the picture; it is removed
  // before display_end may change the mode.
  hide_drawn_cursor();
  // The start-up mode comes back when the program has set another one.
  if (display_end(layer_)) {
    foreground_ = 7;
    background_ = 0;
    attribute_ = blank_attribute_ = 0x07;
    reverse_attribute_ = 0x70;
    show_shape(CursorKind::Normal);
  }
}

bool TextScreen::stdin_read_byte(uint8_t& b) {
  return hw_.dos.read_console_byte(b);
}

void TextScreen::stdout_write(uint8_t b) {
  hw_.dos.write_console(&b, 1);
}

void TextScreen::stdout_write(uint8_t a, uint8_t b) {
  uint8_t two[2] = {a, b};
  hw_.dos.write_console(two, 2);
}

}  // namespace tarvic::machine
