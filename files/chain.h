// CHAIN and COMMON: a program passes control, and the variables its COMMON statements name
// (or with ALL every variable), to another program read from a file, which replaces it or,
// with MERGE, is merged into it. The kept variables wait next to string space while the new
// program comes in and are moved back after it; their strings stay in string space.
#pragma once

namespace tarvic {
struct Interp;

// CHAIN [MERGE] file$ [, [line] [, ALL] [, DELETE range]]   0xFE 0x8C
void stmt_chain(Interp& in);
// COMMON list   0xFE 0x8B: skipped when it runs, read by CHAIN.
void stmt_common(Interp& in);

}  // namespace tarvic
