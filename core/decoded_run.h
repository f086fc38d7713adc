// Running a statement from its decoded form (core/decoded_statements.h): entering its line, and
// the upgrade of a form by its own handler once the operands it runs from are known.
#pragma once
#include <cstdint>

#include "core/decoded_statements.h"
#include "core/event_traps.h"
#include "core/interp.h"
#include "core/text_reader.h"

namespace tarvic {

// TRON's [n].
void trace_line(Interp& in);

// Entering a line: its number becomes the current line (with TRON shown).
[[gnu::always_inline]] inline void enter_line(Interp& in, uint16_t line) {
  if (in.CurrentLine >= kStartupLine) key_trapping_running(in, true);
  in.CurrentLine = line;
  if (in.TraceOn) [[unlikely]]
    trace_line(in);
}

[[gnu::always_inline]] inline void enter_form(Interp& in, const DecodedStatement& d) {
  if (d.line_start) enter_line(in, d.line);
}

// What a plain run does after entering the line: the fetch put back, the handler called. The
// runs of the control-flow statements come here when their operands do not hold.
[[gnu::always_inline]] inline void run_handler(Interp& in, const DecodedStatement& d) {
  restore_reader(in, d.fetch);
  d.handler(in);
}

// The statement from its form as the plain run makes it: the line entered, the handler called.
// Where a statement's own run goes when its operands do not hold (before it changed anything).
[[gnu::noinline]] void run_entered(Interp& in, const DecodedStatement& d);

// Entering the form's line in a run's common case: nothing else to do there but set the line.
[[gnu::always_inline]] inline bool plain_entry(const Interp& in, const DecodedStatement& d) {
  return !d.line_start || (in.CurrentLine < kStartupLine && !in.TraceOn);
}

// The loop's form of the statement being run when handler h runs it from that form (not as
// IF's branch, a trap's or another statement's part): the form a handler may upgrade with a run
// of its own. nullptr otherwise, or when the text changed since.
inline DecodedStatement* own_form(Interp& in, StatementHandler h) {
  DecodedStatement* d = in.Decoded.statements.find(in.StatementStart, in.ProgramGeneration);
  return d && d->handler == h ? d : nullptr;
}

}  // namespace tarvic
