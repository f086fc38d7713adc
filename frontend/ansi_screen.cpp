#include "frontend/ansi_screen.h"

#include "frontend/cp437_table.h"

namespace tarvic::frontend {

namespace {

// The adapter's colour numbers (blue 1, green 2, red 4) in ANSI order (red 1, green 2, blue 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void move_to(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

bool same_cursor(const TextFrame& a, const TextFrame& b) {
  return a.cursor_row == b.cursor_row && a.cursor_column == b.cursor_column &&
         a.cursor_start == b.cursor_start && a.cursor_end == b.cursor_end;
}

// What a graphics mode shows in the terminal: its pictures cannot be drawn there.
void draw_graphics_notice(std::string& out, const TextFrame& f) {
  out += "\x1b[0m\x1b[2J";
  move_to(out, 0, 0);
  out += "(screen mode with graphics: video mode " + std::to_string(f.mode) +
         " is not shown in a terminal)";
}

}  // namespace

std::string AnsiScreen::sgr(uint8_t attr) {
  const int fg = attr & 7, bright = attr & 8, bg = attr >> 4 & 7, blink = attr & 0x80;
  std::string s = "\x1b[0;";
  s += std::to_string((bright ? 90 : 30) + kAnsiColour[fg]);
  s += ';';
  s += std::to_string(40 + kAnsiColour[bg]);
  if (blink) s += ";5";
  s += 'm';
  return s;
}

int AnsiScreen::cursor_style(uint8_t start, uint8_t end) {
  // The normal shapes are the bottom line or two of the cell; anything taller is a block.
  return end >= start && end - start >= 2 ? 1 : 3;
}

std::string AnsiScreen::update(const TextFrame& f) {
  std::string out;
  const bool full =
      !last_ || last_->mode != f.mode || last_->columns != f.columns || last_->text != f.text;
  if (full) out += "\x1b[0m\x1b[2J";
  if (!f.text) {
    if (full) draw_graphics_notice(out, f);
    last_ = f;
    return out;
  }
  int current_attr = -1;
  int at_row = -1, at_column = -1;  // where the terminal's cursor stands after our writes
  for (int r = 0; r < TextFrame::kRows; ++r) {
    for (int c = 0; c < f.columns; ++c) {
      const Cell cell = f.cells[r][c];
      if (!full && last_->cells[r][c] == cell) continue;
      if (r != at_row || c != at_column) move_to(out, r, c);
      if (cell.attr != current_attr) {
        out += sgr(cell.attr);
        current_attr = cell.attr;
      }
      append_utf8(out, cp437_glyph(cell.ch));
      at_row = r;
      at_column = c + 1;
    }
  }
  const bool cursor_moved = full || !same_cursor(*last_, f);
  if (!out.empty() || cursor_moved) {
    if (!out.empty()) out.insert(0, "\x1b[?25l");  // no cursor flicker while drawing
    if (f.cursor_visible() && f.cursor_row < TextFrame::kRows && f.cursor_column < f.columns) {
      move_to(out, f.cursor_row, f.cursor_column);
      out += "\x1b[";
      out += std::to_string(cursor_style(f.cursor_start, f.cursor_end));
      out += " q";
      out += "\x1b[?25h";
    } else {
      out += "\x1b[?25l";
    }
  }
  last_ = f;
  return out;
}

}  // namespace tarvic::frontend
