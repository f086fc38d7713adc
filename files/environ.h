// ENVIRON and ENVIRON$: the DOS environment block the interpreter was given, read and changed
// in place. Its room is fixed: the length first found in use, rounded up to a whole paragraph;
// the block (its strings and its final zero byte) never grows past it. SHELL hands the block
// to the programs it starts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/function_table.h"

namespace tarvic {
struct Interp;

// The segment of the block, from the program segment prefix.
uint16_t environment_segment(const Interp& in);
// The block's room in bytes, the final zero byte included.
uint16_t environment_room(Interp& in);

// The value of the entry named exactly `name` (case counts), or nullopt.
std::optional<std::string> environment_value(const Interp& in, std::string_view name);

// ENVIRON string$ (0xFE 0x9B): "NAME=value" adds or replaces; "NAME=" or "NAME=;" removes.
void stmt_environ(Interp& in);
// ENVIRON$(n) and ENVIRON$(name$), entered on the "$" after the token.
Value fn_environ(Interp& in, FnArgs& a);

}  // namespace tarvic
