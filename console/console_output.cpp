// The console's output path: every character PRINT, LIST, the messages and the editor's echo
// write to the screen. A carriage return brings a line feed, a line feed right after one is
// dropped; during a read typed control characters become editor codes, otherwise the printed
// ones that act are 7, 9-13 and 28-31 and the rest show as characters. The 255 byte marks a
// row (the prompt's "Ok" row), or during a read or a listing announces an editor code.
//
// While standard output is redirected, or no front end draws the text memory, the characters
// also go to standard output as a stream: CR LF for every line end, no line end for a wrap.
#include "console/console_output.h"

#include "console/screen_editor.h"
#include "console/screen_editor_rows.h"
#include "core/interp.h"
#include "files/channel.h"

namespace tarvic {

namespace {

// Typed control characters: the editor code each becomes, or kGlyph to show it as it is.
constexpr uint8_t kGlyph = 0xFF, kNothing = 0x10;
constexpr uint8_t kInputCodes[32] = {
    kNothing, kGlyph, 0x02,   0x03,   kGlyph, 0x05,   0x06,   0x07,    // 0-7
    0x08,     0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x0E,   kGlyph,  // 8-15
    kGlyph,   kGlyph, 0x12,   kGlyph, kGlyph, kGlyph, kGlyph, kGlyph,  // 16-23
    kGlyph,   kGlyph, kGlyph, 0x15,   0x1C,   0x1D,   0x1E,   0x1F,    // 24-31
};

// Printed control characters that act as the editor code of the same value.
bool printed_code_acts(uint8_t c) {
  return c == 7 || (c >= 9 && c <= 13) || c >= 28;
}

void mirror(Interp& in, uint8_t c) {
  const EditorState& e = in.Editor;
  if (!e.mirror || e.mirror_off || e.reading) return;
  if (c == '\r' || c == '\n') {
    in.Screen.stdout_write('\r', '\n');
  } else {
    in.Screen.stdout_write(c);
  }
}

void place_or_act(Interp& in, uint8_t c) {
  if (c >= 32) {
    editor_place(in, c);
    return;
  }
  if (in.Editor.reading) {
    uint8_t code = kInputCodes[c];
    if (code == kGlyph)
      editor_place(in, c);
    else
      editor_code(in, code);
    return;
  }
  if (printed_code_acts(c))
    editor_code(in, c);
  else
    editor_place(in, c);
}

}  // namespace

void console_put_char(Interp& in, uint8_t c) {
  EditorState& e = in.Editor;
  if (e.prefix) {
    e.prefix = false;
    editor_code(in, c);
    return;
  }
  if (c == 0xFF) {
    if ((e.reading || e.listing) && !e.expanding())
      e.prefix = true;
    else
      set_row_mark(in, e.row, true);
    return;
  }
  if (c == '\n' && in.ConsoleLastCr) {  // a line feed directly after a carriage return
    in.ConsoleLastCr = false;
    return;
  }
  mirror(in, c);
  // Printer echo copies what the console shows (SCRN: files are not echoed); a failing
  // printer switches it off and reports its error.
  if (in.PrinterEcho && in.CurrentChannel != ChannelKind::File) printer_write_char(in, 0, c);
  if (c == '\r') {
    editor_code(in, 0x0D);
    editor_code(in, 0x0A, true);
    in.ConsoleLastCr = true;
    return;
  }
  in.ConsoleLastCr = false;
  place_or_act(in, c);
}

void console_put_char_within(Interp& in, uint8_t c, uint8_t width) {
  const EditorState& e = in.Editor;
  bool placed = !e.prefix && c != 0xFF && (c >= 32 || !printed_code_acts(c));
  if (placed && width < in.ConsoleWidth && in.ConsoleColumn >= width) {
    console_put_char(in, '\r');
    console_put_char(in, '\n');
  }
  console_put_char(in, c);
}

void console_write(Interp& in, std::string_view s) {
  for (char c : s) console_put_char(in, static_cast<uint8_t>(c));
}

void console_new_line(Interp& in) {
  console_put_char(in, '\r');
}

void console_ensure_new_line(Interp& in) {
  if (editor_column(in) != in.Editor.left) console_new_line(in);
}

void console_flush(Interp& in) {
  in.machine.dos.flush_console();
}

bool console_wrap_pending(const Interp& in) {
  return in.ConsoleColumn >= in.Editor.right;
}

void console_mirror_write(Interp& in, std::string_view s) {
  if (!in.Editor.mirror) return;
  for (char c : s) in.Screen.stdout_write(static_cast<uint8_t>(c));
}

void console_screen_write(Interp& in, std::string_view s) {
  bool was = in.Editor.mirror_off;
  in.Editor.mirror_off = true;
  console_write(in, s);
  in.Editor.mirror_off = was;
}

}  // namespace tarvic
