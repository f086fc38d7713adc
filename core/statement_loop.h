// The statement loop: runs tokenized text statement by statement until END, STOP, the break
// key, the end of the program or an error that no handler takes.
#pragma once
#include <cstdint>

#include "core/statement_table.h"

namespace tarvic {
struct Interp;

// Reported: a message was already written (ON ERROR GOTO 0 inside a handler).
enum class StopKind : uint8_t { None, End, Stop, Break, EndOfProgram, Reported };

// Thrown where the break key stops the program in the middle of an expression (a machine-code
// routine USR runs): the statement ends there and the loop stops as the break key stops it.
struct BreakStop {};

// Runs from TextPtr = ptr. Returns when execution stops; errors are handled inside (a trapped
// error continues at its handler, an untrapped one is reported).
void run_statements(Interp& in, uint16_t ptr);

// Runs the statement whose first significant byte is the current character (after THEN or
// ELSE); an empty statement does nothing.
void execute_statement(Interp& in);

// The handler of the statement whose first significant byte c was just fetched, with TextPtr
// past its keyword as the handler expects (error 2 for a byte that starts no statement).
StatementHandler resolve_statement(Interp& in, uint8_t c);

// A decoded form's record of where the fetches left the text pointer, LastFetch and, when the
// last fetch read a constant, the constant holder; and putting them back as those fetches would.
struct DecodedStatement;
void keep_fetch(const Interp& in, DecodedStatement& d);
// The plain run of a form (it enters its line or not, puts a constant back or not).
using DecodedRun = void (*)(Interp&, const DecodedStatement&);
DecodedRun plain_run(bool line_start, bool constant);

// Asks the loop to stop after the current statement (END, STOP, the break key).
void request_stop(Interp& in, StopKind kind);

// The break key pressed while a statement waits deep inside a device (a serial port that
// waits for its lines): the statement is abandoned where it stands (BreakStop).
[[noreturn]] void abandon_statement(Interp& in);

// Statement handlers of the loop itself.
void stmt_end(Interp& in);
void stmt_stop(Interp& in);
void stmt_cont(Interp& in);
// REM and DATA are entered with TextPtr on their own token: their text is raw characters.
void stmt_rem(Interp& in);
void stmt_data(Interp& in);
void stmt_syntax_error(Interp& in);

// Moves TextPtr to the terminator (":" or 0) of the statement it is in, as statement_end_from
// finds it: quoted text and constants stepped over, REM and ' to the line end, DATA text raw.
void skip_statement(Interp& in);
// Raises error 2 unless TextPtr is on the end of the statement.
void expect_statement_end(const Interp& in);

}  // namespace tarvic
