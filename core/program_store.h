// The program: a chain of LineRecords (link word, line number, tokenized text, 0) in ascending
// line order from ProgramStart to the end mark (a zero link) just below SimpleVarStart.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

struct LineSearch {
  enum Kind : uint8_t { Found, Passed, End } kind;
  uint16_t rec;   // the record found, the first larger one, or the end mark
  uint16_t next;  // the record after it (its link)
};

// The end mark's position: the zero link just below SimpleVarStart. Every record lies below it.
uint16_t program_end_mark(const Interp& in);

// The record after `rec`, or 0 at the end mark. A link that does not lead forward past a whole
// record, or leads beyond the end mark (one written by POKE), is taken as the end mark: a
// damaged chain ends the program where it breaks, no walk goes round in a circle, and no move
// takes a length from it that reaches outside the program area.
uint16_t next_record(const Interp& in, uint16_t rec);

LineSearch find_line(const Interp& in, uint16_t n);
LineSearch find_line_from(const Interp& in, uint16_t rec, uint16_t n);

// Address of the terminator of the text that starts at `text`: numeric constants are stepped
// over whole, and quoted text, REM, ' and DATA are taken as plain characters.
uint16_t line_text_end(const Interp& in, uint16_t text);

// Recomputes the links from `rec` on from the text, so an edit mends a POKEd link. Where the
// records stop ascending or a text runs past the end mark (POKEd bytes), a new end mark is
// written: the program ends where its chain broke.
void relink_from(Interp& in, uint16_t rec);
// Inserts or replaces line n with the `size` - 5 text bytes in the direct-mode line buffer; an
// empty text only deletes. Clears the variables afterwards.
void insert_line(Interp& in, uint16_t n, uint16_t size);
// Removes the records from `first` up to `after` (first < after <= the end mark).
void delete_lines(Interp& in, uint16_t first, uint16_t after);

void refs_to_numbers(Interp& in);
void refs_to_pointers(Interp& in, bool report);
// Turns the reference constant whose three bytes end just before `pos` into pointer form.
void convert_ref_at(Interp& in, uint16_t pos, uint16_t target_rec);

}  // namespace tarvic
