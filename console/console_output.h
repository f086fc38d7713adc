// The console's output path: every character PRINT, LIST and the messages write to the screen,
// through the screen editor's control handling (console/screen_editor.h). While standard
// output is redirected, or no front end draws the screen, the characters also go there.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarvic {
struct Interp;

void console_put_char(Interp& in, uint8_t c);
// A SCRN: file's character: when the file's width is smaller than the screen's, a character
// that would be placed past it goes to a new line first.
void console_put_char_within(Interp& in, uint8_t c, uint8_t width);
void console_write(Interp& in, std::string_view s);
// A carriage return (which the path turns into CR LF).
void console_new_line(Interp& in);
// A new line unless the cursor is already in the first column.
void console_ensure_new_line(Interp& in);
void console_flush(Interp& in);
// The cursor stands past the last column: the next character wraps to the next row.
bool console_wrap_pending(const Interp& in);
// Text for standard output only (a read's answer that the screen shows already).
void console_mirror_write(Interp& in, std::string_view s);
// Text for the screen only (a line the terminal has echoed already).
void console_screen_write(Interp& in, std::string_view s);

}  // namespace tarvic
