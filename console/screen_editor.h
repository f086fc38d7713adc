// The full-screen editor: the screen is the edit buffer. Typed keys are echoed through the
// console output path, editing keys move the cursor and change text anywhere on the screen,
// and Enter reads the logical line under the cursor back from the text memory. The same
// output path serves PRINT, so the editor owns the row bookkeeping both share.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "console/line_input.h"

namespace tarvic {
struct Interp;

// Start-up: the row table, the window over the screen's width and the default soft keys.
void screen_editor_start(Interp& in);

// The editor reads typed lines itself (keys come from a key source, standard input is a
// terminal); otherwise lines come from standard input as plain lines.
bool screen_editor_active(const Interp& in);

// An interactive read of a line on the screen (direct mode or INPUT). nullopt when Ctrl-Break
// cancelled it. With `keep_cursor` (INPUT;) no new line follows.
std::optional<std::string> screen_read_line(Interp& in, ReadKind kind, bool keep_cursor);

// Places a character (already known not to be an editor code) at the cursor, inserting it in
// insert mode, and advances the cursor.
void editor_place(Interp& in, uint8_t c);
// Executes an editor code. `after_cr` marks the line feed a carriage return brings.
void editor_code(Interp& in, uint8_t code, bool after_cr = false);

// The logical line under the cursor as Enter reads it back (at most 255 characters).
std::string editor_read_back(Interp& in);

// Shows program line `number` for editing: its number, a blank (none before a tab) and its
// listed text; the next direct-mode read starts at the line, or with `at_error` at the place
// where the remembered error position was listed. False when the line does not exist.
bool edit_line(Interp& in, uint16_t number, bool at_error = false);
// After "Ok" that follows a syntax error in a program line: that line is shown for editing.
void show_syntax_error_line(Interp& in);

// Editor codes 0x18 (`before`) and 0x19: the program line before or after the one whose number
// begins the logical line under the cursor, shown on rows opened above or below it, with the
// cursor at its start. Nothing without a number, a neighbour, or with a protected program.
void editor_show_neighbour(Interp& in, bool before);

// EDIT n (token 0xA6).
void stmt_edit(Interp& in);

// The screen editor's view of the screen: the cursor column (1-based, width + 1 while a wrap
// is pending) and the window.
uint8_t editor_column(const Interp& in);
void editor_set_cursor(Interp& in, uint8_t row, uint8_t column);
// A new width (40 or 80) and 25 rows: the window becomes the screen less its last row, the
// row table is cleared and the cursor goes home.
void editor_set_width(Interp& in, uint8_t width);
// VIEW PRINT: false when the window leaves the screen or has no rows or columns.
bool editor_set_window(Interp& in, uint8_t top, uint8_t bottom, uint8_t left, uint8_t right);
// Draws the function-key line (or blanks row 25) from the workspace's soft-key texts.
void editor_show_key_line(Interp& in);

struct EditorKey;
// The next key a program reads (INKEY$, INPUT$, KYBD:): the function-key text being
// delivered, then the key source. Without `wait`, nullopt when none is there. With `wait` the
// keyboard's events are handled while waiting (nullopt after the break key, which stops the
// program), and the interpreter leaves when no key can come any more.
std::optional<EditorKey> editor_program_key(Interp& in, bool wait);
// A function key with a text, or an Alt letter (`alt_words`: direct mode), starts its text as
// typed characters, which the next keys deliver. False when the key has no text.
bool editor_expand_key(Interp& in, uint16_t two_byte_code, bool alt_words);

// The Alt+letter keyword of direct mode ("" for J, Q, Y, Z and non-letters).
std::string alt_keyword(uint8_t letter);

}  // namespace tarvic
