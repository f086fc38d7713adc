// Reaching outside the interpreter's values: DEF SEG, PEEK and POKE on the machine's memory at
// DefSeg:address, INP, OUT and WAIT on the I/O ports, DEF USR, USR, CALL and CALLS.
// USR, CALL and CALLS run their routines on the stand-in's processor (values/machine_code.h).
#pragma once
#include <cstdint>

#include "values/eval_state.h"
#include "values/function_table.h"

namespace tarvic {
struct Interp;

namespace vfixed {
// USR0..USR9: ten entry offsets, 0xFFFF while undefined. Set at start-up, not by the clear.
inline constexpr uint16_t kUsrTable = kEnd;
inline constexpr uint16_t kUsrCount = 10;
inline constexpr uint16_t kUsrUndefined = 0xFFFF;
static_assert(kUsrTable + 2 * kUsrCount - kBase <= 0x120, "the values block has 0x120 bytes");
}  // namespace vfixed

// Start-up: every USR entry undefined.
void usr_table_startup(Interp& in);

// After DEF, on the S of SEG / on the USR token.
void def_seg(Interp& in);
void def_usr(Interp& in);

// Error 5 "Illegal function call" in direct mode while a protected program is loaded.
void check_unprotected(const Interp& in);

Value fn_peek(Interp& in, FnArgs& a);  // PEEK(address)
Value fn_inp(Interp& in, FnArgs& a);   // INP(port)
Value fn_usr(Interp& in, FnArgs& a);   // USR[digit](x): reads its own arguments

void stmt_poke(Interp& in);   // POKE 0x98
void stmt_out(Interp& in);    // OUT 0x9C
void stmt_wait(Interp& in);   // WAIT 0x96
void stmt_call(Interp& in);   // CALL 0xB3
void stmt_calls(Interp& in);  // CALLS 0xFE 0xA1

}  // namespace tarvic
