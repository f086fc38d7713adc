#include "frontend/screen_text.h"

#include "machine/screen_read.h"

namespace tarvic::frontend {

TextFrame shown_text_frame(const platform::Machine& m) {
  TextFrame f = capture_text_frame(m.memory);
  if (!machine::screen_shows_graphics(m)) return f;
  f.text = true;  // the cells read back
  f.columns = machine::screen_columns(m);
  f.cursor_start = 0x20;  // a graphics mode draws its cursor into the picture
  for (int r = 0; r < TextFrame::kRows; ++r) {
    for (int c = 0; c < TextFrame::kMaxColumns; ++c) {
      const uint8_t ch = c < f.columns ? machine::read_screen_char(m, r, c) : 0;
      f.cells[r][c] = Cell{ch == 0 ? uint8_t{' '} : ch, 0x07};
    }
  }
  return f;
}

}  // namespace tarvic::frontend
