// The console's output path: every character PRINT, LIST and the messages write to the screen.
// It keeps the cursor column (POS), turns a carriage return into CR LF and drops an LF that
// directly follows a CR. Until the screen editor exists the characters go to standard output.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarvic {
struct Interp;

void console_put_char(Interp& in, uint8_t c);
void console_write(Interp& in, std::string_view s);
// A carriage return (which the path turns into CR LF).
void console_new_line(Interp& in);
// A new line unless the cursor is already in the first column.
void console_ensure_new_line(Interp& in);
void console_flush(Interp& in);
// The cursor stands past the last column: the next character wraps to the next row.
bool console_wrap_pending(const Interp& in);

}  // namespace tarvic
