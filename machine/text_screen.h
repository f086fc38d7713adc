// The text screen driver: character cells addressed by row and column (counted from 1), the
// cursor (position, kind and shape), blanking, moving runs of cells and scrolling, clearing,
// the text colours, the function-key line on row 25, the screen side of WIDTH, and the two
// byte channels used when standard input or output is redirected. It draws through the BIOS
// video services of the stand-in machine (platform/video.h) in the text modes and through
// `display_service` (machine/display.h) in the graphics modes, where the text cursor is drawn
// into the picture by exclusive-OR; the screen editor above it keeps the logical lines.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "machine/display.h"
#include "machine/machine_layer.h"
#include "platform/machine.h"

namespace tarvic::machine {

inline constexpr uint8_t kScreenRows = 25;

// Cursor kinds: 0 hidden (while drawing), 1 insert mode, 2 normal editing, 3 the program's
// cursor (LOCATE), shown only when LOCATE made it visible.
enum class CursorKind : uint8_t { Hidden = 0, Insert = 1, Normal = 2, Program = 3 };

struct CursorShape {
  uint8_t start = 0, end = 0;
};

// The soft-key texts as the workspace keeps them: 10 slots of 16 bytes, each ending with 0.
inline constexpr unsigned kSoftKeyCount = 10, kSoftKeySlot = 16;
using SoftKeySlots = std::span<const uint8_t, kSoftKeyCount * kSoftKeySlot>;

// The symbol shown for a control character where control characters are shown, not obeyed.
uint8_t control_glyph(uint8_t c);

// Packed text attribute: background in bits 4-6, foreground in 0-3, blink for foreground 16-31.
constexpr uint8_t packed_attribute(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>((background & 7) * 16 + (foreground & 15) +
                              ((foreground & 16) ? 128 : 0));
}

class TextScreen {
 public:
  // Starts the display (machine/display.h) and then the driver.
  explicit TextScreen(MachineLayer& layer);
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  // Start-up: takes the mode the BIOS has (the width follows it); cursor kind 0, window the
  // whole screen, key line off.
  void start();

  // The cursor. Rows outside 1-25 or columns outside 1-width are ignored.
  void scr_set_cursor(CursorKind kind, uint8_t row, uint8_t column);
  // LOCATE's visible flag, start and stop lines; each -1 when not given. False (nothing
  // changed) on a bad value.
  bool scr_cursor_shape(int visible, int start, int stop);

  // Cells. A character 0 reads as a space unless `raw`; reading leaves the cursor there,
  // hidden. Writing uses the packed text attribute.
  uint8_t scr_read_char(uint8_t row, uint8_t column, bool raw = false);
  uint8_t scr_read_attr(uint8_t row, uint8_t column);
  void scr_write_char(uint8_t row, uint8_t column, uint8_t ch);
  void scr_write_cell(uint8_t row, uint8_t column, uint8_t ch, uint8_t attr);
  // Spaces with the blanking attribute from the column to the end of the row.
  void scr_clear_eol(uint8_t row, uint8_t column);
  // Moves `cells` cells of `rows` rows from (r1, c1) to (r2, c2): within a row a shift that
  // blanks what the run leaves; full rows a scroll; part rows a copy.
  void scr_move_cells(uint8_t r1, uint8_t c1, uint8_t r2, uint8_t c2, uint8_t rows, uint8_t cells);
  // 0 the whole screen but row 25, 1 nothing but the page bookkeeping, 2 the text window.
  bool scr_clear(uint8_t n);
  void scr_set_window(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
  uint8_t scr_width() const { return d().width; }
  uint8_t scr_rows() const { return kScreenRows; }

  // Colours: the text foreground (0-31) and background (0-15), and the border.
  uint8_t text_foreground() const { return foreground_; }
  uint8_t text_background() const { return background_; }
  uint8_t border() const { return border_; }
  void scr_set_colours(uint8_t foreground, uint8_t background);
  void set_border(uint8_t colour);
  uint8_t attribute() const { return attribute_; }
  uint8_t blank_attribute() const { return blank_attribute_; }

  // WIDTH on the screen: rows must be 25 and the width 40 or 80. False on bad values.
  bool scr_set_width(uint8_t width, uint8_t rows);

  // The function-key line: draws it on row 25 when on, blanks row 25 when off (unless a
  // VIEW PRINT window reaches it).
  void key_line_show(SoftKeySlots keys);
  bool key_line_on() const { return key_line_on_; }
  void set_key_line(bool on) { key_line_on_ = on; }
  // The bottom row of the last VIEW PRINT, 0 when none.
  uint8_t view_print_bottom() const { return view_print_bottom_; }
  void set_view_print_bottom(uint8_t row) { view_print_bottom_ = row; }

  // The way out of the interpreter: the normal cursor shape, row 25 blank (the key line off)
  // and the cursor in column 1 of the row below the given one (row 25 stays 25).
  void scr_end(uint8_t row);
  // The redirected byte channels: DOS handles 0 and 1. stdin_read_byte gives false at the end.
  bool stdin_read_byte(uint8_t& b);
  void stdout_write(uint8_t b);
  void stdout_write(uint8_t a, uint8_t b);

  // The mode change as a whole (SCREEN and WIDTH): the text colours of the new mode, the
  // display's mode change, the screen cleared unless `keep`; the cursor is the caller's.
  void change_mode(uint8_t video_mode, uint8_t width, bool keep);
  // The graphics mode's colours (COLOR in graphics modes): the foreground also draws text.
  void set_graphics_colours(uint8_t foreground, uint8_t background);
  void set_text_attributes(uint8_t attribute, uint8_t blank);
  // Removes the text cursor drawn into a graphics picture (nothing in text modes).
  void hide_drawn_cursor();

  uint8_t video_mode() const { return d().video_mode; }
  uint8_t active_page() const { return d().active_page; }
  uint8_t visual_page() const { return d().visual_page; }
  bool graphics() const { return !is_text_mode(d().video_mode); }
  MachineLayer& layer() { return layer_; }
  CursorKind cursor_kind() const { return kind_; }
  uint8_t cursor_row() const { return row_; }
  uint8_t cursor_column() const { return column_; }
  CursorShape shape(CursorKind k) const { return shapes_[static_cast<int>(k)]; }

 private:
  platform::Video& video() { return hw_.video; }
  DisplayState& d() { return layer_.display; }
  const DisplayState& d() const { return layer_.display; }
  // The colour text is drawn with in a graphics mode: the graphics foreground, clamped.
  uint8_t text_colour() const;
  void draw_cursor(CursorKind kind);
  // Moves the BIOS cursor of the active page to a cell (1-based) without changing the kind.
  void place(uint8_t row, uint8_t column);
  void show_shape(CursorKind kind);
  // A scroll of the active page: the page-offset word points there for its duration.
  void scroll(bool up, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
  bool monochrome() const { return d().video_mode == 7; }

  MachineLayer& layer_;
  platform::Machine& hw_;
  CursorKind kind_ = CursorKind::Hidden;
  CursorKind drawn_ = CursorKind::Hidden;  // the cursor drawn into a graphics picture
  uint8_t drawn_row_ = 1, drawn_column_ = 1;
  uint8_t row_ = 1, column_ = 1;
  std::array<CursorShape, 4> shapes_{};
  bool program_visible_ = false;
  uint8_t foreground_ = 7, background_ = 0, border_ = 0;
  uint8_t attribute_ = 0x07, blank_attribute_ = 0x07, reverse_attribute_ = 0x70;
  uint8_t window_left_ = 0, window_top_ = 0, window_right_ = 79, window_bottom_ = 24;
  bool key_line_on_ = false;
  uint8_t view_print_bottom_ = 0;
};

}  // namespace tarvic::machine
