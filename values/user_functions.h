// User functions: DEF FN and the calls of FN. A function is a simple variable in a name space of
// its own (the first letter of its name has bit 7 set, so FNA and A never meet) whose first word
// is the text address just after its name in the DEF FN statement, 0 while it is not defined.
//
// A call assembles its parameters in ParamBuild, then saves ParamBlock on the machine stack and
// makes the new parameters ParamBlock while the body runs: the variable lookup searches
// ParamBlock first while FnDepth is not 0. Both areas are in the values block of the fixed area:
//
//   ParamBlock: link (the stack address of the saved previous block), size, entries (<= 99 bytes)
//   ParamBuild: size, entries (<= 99 bytes)
//
// Entries are in the simple-variable format, the last parameter first.
#pragma once
#include <cstdint>

#include "values/eval_state.h"
#include "values/function_table.h"

namespace tarvic {
struct Interp;

namespace param {
inline constexpr uint16_t kLink = vfixed::kParamBlock;
inline constexpr uint16_t kSize = vfixed::kParamBlock + 2;
inline constexpr uint16_t kEntries = vfixed::kParamBlock + 4;
inline constexpr uint16_t kBuildSize = vfixed::kParamBuild;
inline constexpr uint16_t kBuildEntries = vfixed::kParamBuild + 2;
// The entries of one call must stay below this many bytes (error 5).
inline constexpr uint16_t kLimit = vfixed::kParamCapacity + 1;
// Marks the first letter of a function's name.
inline constexpr uint8_t kFunctionMark = 0x80;
}  // namespace param

// DEF 0x97: DEF FN, DEF SEG and DEF USR.
void stmt_def(Interp& in);
// FN 0xD1 in an expression: the body reads the name and the arguments after the token.
Value fn_fn(Interp& in, FnArgs& a);

}  // namespace tarvic
