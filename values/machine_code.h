// Running the machine-code routines of USR, CALL and CALLS on the stand-in's processor, and
// what the routine finds there: its registers, the workspace machine stack, NumAcc and the
// two entry points into the interpreter, and the interrupt services it may call.
//
// On entry DS, ES and SS are the Workspace segment and SS:SP the workspace machine stack, with
// a far return address on top; CS:IP is DefSeg:offset. USR also gives AL = the argument's type
// (2, 3, 4, 8; the same byte is at kNumAccType), BX = the address of NumAcc's value, SI = the
// address of the entry table (two far pointers: to-integer, from-integer) and, for a string,
// DX = the address of its StringDesc (also NumAcc's first word). A routine ends with a far
// return; the return address is a hook that ends the run.
//
// Entry 1 makes NumAcc an integer as CINT does and returns it in BX (error 6 on overflow, 13
// for a string); entry 2 makes BX NumAcc's integer value. USR's result is NumAcc with the type
// at kNumAccType when the routine returns; a string result (type 3) is NumAcc's first word as
// the address of a StringDesc, copied into a new temporary string.
#pragma once
#include <cstdint>
#include <span>

#include "core/interp.h"
#include "values/value.h"

namespace tarvic {

namespace mcfixed {
inline constexpr uint16_t kNumAccType = fixed::kMachineCode;       // ValueType byte
inline constexpr uint16_t kNumAcc = fixed::kMachineCode + 8;       // 8 bytes, variable format
inline constexpr uint16_t kEntryTable = fixed::kMachineCode + 16;  // 2 far pointers
}  // namespace mcfixed

// The interpreter's hooks in its code segment.
inline constexpr uint16_t kReturnHook = 0x3E00, kToIntegerHook = 0x3E10, kFromIntegerHook = 0x3E20;

// CALL and CALLS: far-calls DefSeg:offset with `words` pushed in order before the return
// address. The break key ends it with the loop asked to stop.
void call_routine(Interp& in, uint16_t offset, std::span<const uint16_t> words);
// USR: calls DefSeg:offset with NumAcc set from the argument; the result is NumAcc. The break
// key ends the statement at once (BreakStop).
Value usr_routine(Interp& in, uint16_t offset, const Value& arg);

}  // namespace tarvic
