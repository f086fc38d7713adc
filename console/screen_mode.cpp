/*
 * Carries out the statements that choose the screen mode, pages and graphics colours. Arguments
 * are first gathered into a list in which -1 marks an omitted one, and omitted values mostly fall
 * back on the current display state. stmt_screen works on local copies and checks the whole
 * combination before it stores anything, then rebuilds the screen only if the video mode really
 * changes. graphics_color either edits the colour-select value directly or goes through the
 * display service, depending on the mode. The remaining statements end in an error.
 */
#include "console/screen_mode.h"

#include "console/screen_editor.h"
#include "core/clear.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/open_close.h"
#include "graphics/graphics_reset.h"
#include "machine/display.h"
#include "values/eval.h"

namespace tarvic {

namespace {

constexpr size_t kMaxArguments = 127;
constexpr size_t kScreenArguments = 6;

bool present(const std::vector<int>& a, size_t i) {
  return i < a.size() && a[i] >= 0;
}

// The pages a ScreenMode has; `width` counts for the text mode.
int pages_of(int mode, uint8_t width, bool mono) {
  // In text mode a monochrome display has one page whatever the width; otherwise 40 columns allow
  // 8 pages and 80 columns 4.
  switch (mode) {
    case 0:
      return mono ? 1 : width == 40 ? 8 : 4;
    case 3:
      return 4;
    case 4:
    case 5:
      return 2;
    default:
      return 1;
  }
}

// The adapter's colour-select register and its copy in the BIOS data area.
void colour_select(Interp& in, uint8_t value) {
  // The copy in memory is what graphics_color reads back when it changes some of the bits and
  // keeps the rest.
  in.machine.memory.set_byte(platform::bda::kPalette, value);
  in.machine.ports.out8(0x3D9, value);
}

}  // namespace

// Omitted arguments become -1, which no byte value can be: "2,,1" gives 2, -1, 1, and a trailing
// comma as in "2," gives 2, -1. A statement without arguments gives an empty list. Reading stops
// at the first thing that is not a comma, which is left for the caller.
std::vector<int> byte_argument_list(Interp& in) {
  std::vector<int> a;
  if (is_statement_end(current_char(in))) return a;
  for (;;) {
    if (a.size() == kMaxArguments) raise_error(Err::LineBufferOverflow);
    a.push_back(current_char(in) == ',' || is_statement_end(current_char(in)) ? -1 : eval_byte(in));
    if (current_char(in) != ',') break;
    next_char(in);
  }
  return a;
}

void stmt_screen(Interp& in) {
  std::vector<int> a = byte_argument_list(in);
  if (a.empty()) raise_error(Err::MissingOperand);
  if (a.size() > kScreenArguments) raise_error(Err::IllegalFunctionCall);
  machine::DisplayState& d = in.layer.display;
  int mode = machine::kScreenModeOf[d.video_mode];
  bool burst = d.burst;
  int apage = d.active_page;
  bool keep = false;
  uint8_t line1 = d.select_line1;
  if (present(a, 0)) {
    if (a[0] > 5) raise_error(Err::IllegalFunctionCall);
    mode = a[0];
  }
  if (present(a, 1)) burst = a[1] != 0;
  if (present(a, 2)) apage = a[2];
  // An omitted visual page follows the active page, not the page shown so far.
  int vpage = present(a, 3) ? a[3] : apage;
  if (present(a, 4)) keep = a[4] != 0;
  if (present(a, 5)) line1 = (a[5] & 1) == 0 || d.spooler ? 1 : 0;
  if (d.spooler && mode >= 3) raise_error(Err::IllegalFunctionCall);
  bool mono = d.video_mode == 7;
  uint8_t width = mode == 0 ? d.width : (mode == 1 || mode == 3 || mode == 5) ? 40 : 80;
  int pages = pages_of(mode, width, mono);
  // Pages carried over from the current state are checked against the new mode too, not just those
  // given.
  if (apage >= pages || vpage >= pages) raise_error(Err::IllegalFunctionCall);
  uint8_t video_mode = 0;
  switch (mode) {
    case 0:
      // Gives 0 or 1 for 40 columns and 2 or 3 for 80, the odd number with burst on: 80 columns
      // with burst is 2 + 1 = 3.
      video_mode = mono ? 7 : static_cast<uint8_t>((width == 80 ? 2 : 0) + (burst ? 1 : 0));
      break;
    case 1:
      // Mode 5 is chosen only with burst on and the display already in 4 or 5; coming from another
      // mode the result is 4.
      video_mode = burst && (d.video_mode == 4 || d.video_mode == 5) ? 5 : 4;
      break;
    case 2:
      video_mode = 6;
      break;
    default:
      // Modes 3, 4 and 5 become video modes 9, 11 and 13.
      video_mode = static_cast<uint8_t>(9 + (mode - 3) * 2);
      break;
  }
  // Stored only after the checks above, so a refused statement leaves the display state as it was.
  d.burst = burst;
  d.active_page = static_cast<uint8_t>(apage);
  d.visual_page = static_cast<uint8_t>(vpage);
  d.select_line1 = line1;
  if (video_mode != d.video_mode) {
    in.Screen.change_mode(video_mode, width, keep);
    // Has to follow change_mode, since the editor takes its width from the screen as it is now.
    editor_set_width(in, in.Screen.scr_width());
    in.Screen.set_view_print_bottom(0);
    graphics_reset(in);
    editor_show_key_line(in);
  }
  machine::display_show(in.layer);
  in.Screen.scr_set_cursor(machine::CursorKind::Program, in.Editor.row, editor_column(in));
}

void graphics_color(Interp& in, const std::vector<int>& a) {
  machine::DisplayState& d = in.layer.display;
  int mode = d.screen_mode;
  if (mode == 2) raise_error(Err::IllegalFunctionCall);
  if (a.size() > 4) raise_error(Err::IllegalFunctionCall);
  int background = present(a, 0) ? a[0] : d.graphics_background;
  if (mode == 1) {
    if (background > 31) raise_error(Err::IllegalFunctionCall);
    uint8_t select = in.machine.memory.byte(platform::bda::kPalette);
    // From 8 up, 16 is added and the sum then cut to five bits: 9 becomes 25, while 17 becomes 33
    // and ends as 1. The top three bits of the old value are kept.
    uint8_t colour = static_cast<uint8_t>(background >= 8 ? background + 16 : background);
    select = static_cast<uint8_t>((select & 0xE0) | (colour & 0x1F));
    for (size_t i = 1; i < a.size(); ++i) {
      // Only the lowest bit of an argument counts, and a later one overrides an earlier: 0
      // followed by 3 leaves bit 5 set.
      if (a[i] >= 0) select = static_cast<uint8_t>((select & ~0x20) | ((a[i] & 1) << 5));
    }
    colour_select(in, select);
  } else {
    // After the background, the first position given is ignored, and must be the last one.
    size_t first = 0;
    for (size_t i = 1; i < a.size() && first == 0; ++i) {
      if (a[i] >= 0) first = i;
    }
    // With 1, -1, 2 the first given position is 2, the last of three, and passes; 1, 2, 3 fails
    // because position 1 has another after it.
    if (first != 0 && first + 1 != a.size()) raise_error(Err::IllegalFunctionCall);
    machine::display_service(in.layer, machine::dsvc::Backdrop, static_cast<uint8_t>(background));
  }
  uint8_t foreground = d.processor ? (d.video_mode >= 12 ? 255 : 15) : 7;
  in.Screen.set_graphics_colours(foreground, static_cast<uint8_t>(background));
  in.Screen.set_text_attributes(0, 0);
  machine::set_graphics_attribute(in.layer, foreground);
}

// Fails without reading its arguments, so nothing after the keyword is evaluated.
void stmt_pcopy(Interp&) {
  raise_error(Err::AdvancedFeature);
}

void stmt_palette(Interp&) {
  raise_error(Err::DeviceUnavailable);
}

void stmt_lcopy(Interp&) {
  raise_error(Err::IllegalFunctionCall);
}

void stmt_term(Interp& in) {
  // Comes before the files are closed and the program cleared, so a malformed statement costs the
  // user neither.
  expect_statement_end(in);
  // There is no terminal program to hand over to: the files are closed and the program is
  // cleared as NEW does, then the error says so.
  close_all_files(in);
  new_program(in);
  raise_error(Err::InternalError);
}

}  // namespace tarvic
