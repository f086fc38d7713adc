// Decoded forms of the control-flow statements, kept beside the program text: what FOR, NEXT
// and IF would otherwise find by walking the text at every execution (FOR's partner NEXT and
// body, the variables they name, a false IF's ELSE or line end). Each is made the first time a
// statement runs from program text and is keyed by the statement's text position.
//
// A form is used only while the program generation it was made under stands (every change to
// the text bumps it, and so do the clear, CHAIN and POKE, which move or rewrite variables), only
// for text inside the program area, and only while Interp::DecodeCache is on. A name bound to a
// simple variable also needs its letter's TypeTable entry unchanged (DEFINT and its kind) and
// no user function running. Simple variables never move between two clears: a new one is added
// above them and the arrays move, so an address found once stays the variable's. The tables are
// direct-mapped: a slot taken by another statement is decoded again when its own comes back.
#pragma once
#include <array>
#include <cstdint>

#include "core/reader_state.h"
#include "core/statement_table.h"
#include "values/value.h"

namespace tarvic {

// A simple variable as a name in the text found it.
struct DecodedName {
  uint16_t addr = 0;        // the value's address; 0: no such variable
  uint16_t after = 0;       // TextPtr (and LastFetch) after the name
  uint8_t table_index = 0;  // the name's letter in TypeTable (0..25)
  uint8_t table_type = 0;   // that entry when the name was found
  ValueType type = ValueType::Single;
};

struct DecodedFor {
  uint32_t generation = 0;  // 0: empty
  uint16_t pos = 0;         // the control variable's first letter
  DecodedName var;
  uint16_t body = 0;  // the FOR statement's terminator
  uint16_t next_pos = 0, next_line = 0;
};

// One entry of a NEXT list: the position after NEXT (or after a comma of its list).
struct DecodedNext {
  uint32_t generation = 0;
  uint16_t pos = 0;
  bool named = false;  // a variable follows; else the NEXT closes the innermost loop
  DecodedName var;     // named: the variable; else var.after is where TextPtr stays
};

// IF's THEN or GOTO token: where a false condition continues.
struct DecodedIf {
  uint32_t generation = 0;
  uint16_t pos = 0;    // the THEN or GOTO token
  uint16_t after = 0;  // just after the matching ELSE, or the line's end byte
  bool has_else = false;
};

// WHILE's condition position: where its partner WEND stands.
struct DecodedWhile {
  uint32_t generation = 0;
  uint16_t pos = 0;  // the condition (just after the WHILE token)
  uint16_t wend_pos = 0, wend_line = 0;
};

// A statement's terminator (":" or the line's end byte) from a position inside it: where RETURN
// goes on after the GOSUB's line reference (the rest of an ON ... GOSUB list is passed).
struct DecodedEnd {
  uint32_t generation = 0;
  uint16_t pos = 0;
  uint16_t end = 0;
};

// What a statement's run (below) holds besides its fetch: the operands the control-flow
// statements would otherwise look up at every execution. Each kind's run says which it reads.
struct DecodedOperands {
  // NEXT: the FOR frame's first six bytes it closes (marker, variable, NEXT position), and what
  // its variable's binding needs. FOR: the frame's first eight bytes (the sign and type too).
  uint64_t frame_head = 0, frame_mask = 0;
  uint16_t var = 0;                         // NEXT: the variable's value (0: none named)
  uint8_t table_index = 0, table_type = 0;  // the variable's TypeTable entry (still_binds)
  // FOR: the step and limit as the frame holds them, and the initial value in the variable's
  // bytes; the body (the frame's last word) and the position of the variable's name.
  uint32_t step = 0, limit = 0, initial = 0;
  uint16_t body = 0, name = 0;
  // NEXT and FOR: where TextPtr and LastFetch are left (FOR: LastFetch only; see run_for).
  // RETURN: the terminator its fetch stopped on. GOSUB and GOTO: the jump's target.
  uint16_t after = 0;
  // IF: its condition's first byte (in `name`), its THEN or GOTO token (in `after`), where a
  // false condition goes on (in `body`, with `has_else`); the form's fetch holds where the true
  // branch's fetches leave the reader, and `branch` the branch's handler (none: a jump).
  bool has_else = false;
  StatementHandler branch = nullptr;
  // LET: its assignment's form (values/decoded_expr.cpp), made under the statement's generation;
  // IF: its condition's form.
  const void* payload = nullptr;
};

// A statement as the loop dispatches it: how it runs (`run`), its handler, and where the
// fetches of its keyword and of what follows left TextPtr, LastFetch and, when they read a
// constant, the constant holder. `run` is chosen when the form is made: for most statements
// one of four plain runs (entering a line or not, putting a constant back or not) that call
// the handler; the control-flow statements get runs of their own once their operands are known.
struct DecodedStatement;
using DecodedRun = void (*)(Interp&, const DecodedStatement&);
struct DecodedStatementFields {
  uint32_t generation = 0;
  uint16_t pos = 0;  // the ":" before the statement, or the end byte of the line before
  uint16_t line = 0;
  DecodedRun run = nullptr;
  StatementHandler handler = nullptr;
  bool line_start = false;  // the key is a line's header: entering it sets CurrentLine to line
  TextState fetch;          // the holder is kept when the fetch read a constant
  DecodedOperands ops;
};
// Padded to 128 bytes, so that a slot is found with one shift (no over-alignment: the Interp
// holding the tables keeps the default one).
struct DecodedStatement : DecodedStatementFields {
  uint8_t padding[128 - sizeof(DecodedStatementFields)] = {};
};
static_assert(sizeof(DecodedStatement) == 128);

// ON n GOTO / ON n GOSUB, keyed by its GOTO or GOSUB token: where each line reference of its
// list stands (the constant's code byte). Lists longer than the table are run from the text.
struct DecodedOn {
  uint32_t generation = 0;
  uint16_t pos = 0;
  uint8_t count = 0;
  std::array<uint16_t, 15> refs{};
};

template <class T, unsigned N>
struct DecodedTable {
  static_assert((N & (N - 1)) == 0, "a power of two");
  std::array<T, N> slots{};
  // Positions within N bytes of each other never share a slot: a program's statements are
  // spread over the table in the order of the text.
  static unsigned slot(uint16_t pos) { return pos & (N - 1); }
  // The form made for pos under this generation, or nullptr.
  T* find(uint16_t pos, uint32_t generation) {
    T& s = slots[slot(pos)];
    return s.generation == generation && s.pos == pos ? &s : nullptr;
  }
  // The slot for pos, emptied: the caller fills it and sets its generation last.
  T& claim(uint16_t pos) {
    T& s = slots[slot(pos)];
    s = T{};
    s.pos = pos;
    return s;
  }
};

struct DecodedStatements {
  DecodedTable<DecodedFor, 256> fors;
  DecodedTable<DecodedNext, 512> nexts;
  DecodedTable<DecodedIf, 512> ifs;
  DecodedTable<DecodedEnd, 256> ends;
  DecodedTable<DecodedWhile, 128> whiles;
  DecodedTable<DecodedOn, 64> ons;
  DecodedTable<DecodedStatement, 1024> statements;
  // IF's branches, keyed by their THEN, GOTO or ELSE token: the statement that runs, or with no
  // handler a jump to a line (its pointer in the constant holder, TextPtr on the target).
  DecodedTable<DecodedStatement, 512> branches;
};

}  // namespace tarvic
