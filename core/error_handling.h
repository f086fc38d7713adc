// The raise path (what an error records, how the stack is cut back, whether ON ERROR takes
// over or the message is written), and the statements ON ERROR GOTO, RESUME and ERROR.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarvic {
struct Interp;

// Handles error n raised inside the statement loop. Returns true when an ON ERROR handler was
// entered (TextPtr is then at its line); false when the message was written.
bool take_error(Interp& in, uint8_t n);

// Writes an error message (or "Break") the way errors are reported: a new line first if
// needed; with standard input redirected the interpreter then ends; " in " and the line number
// for a program line.
void report_message(Interp& in, std::string_view text);

// ON ERROR GOTO n, entered with TextPtr on the byte after the ERROR token.
void on_error_goto(Interp& in);
void stmt_resume(Interp& in);
void stmt_error(Interp& in);

}  // namespace tarvic
