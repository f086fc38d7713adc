// The one reset every command that invalidates the run-time state shares (RUN, NEW, CLEAR,
// line edits, LOAD, MERGE, CHAIN), and the machine-stack reset.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

// No variables, arrays, strings, files, traps or handlers; DATA at the start; CONT refused.
// TextPtr continues at textpos.
void clear_all(Interp& in, uint16_t textpos);
void reset_stack(Interp& in);
// NEW's work on the program store: the end mark at ProgramStart, then clear_all.
void new_program(Interp& in);

}  // namespace tarvic
