// One-time start-up: DOS checks, the command tail, the Workspace layout, the banner.
#pragma once
#include <cstdint>
#include <string_view>

namespace tarvic {
struct Interp;

// What the command tail asked for.
struct TailOptions {
  std::string_view program;  // "" when none was named
  uint16_t record_length = 128;
  uint16_t files = 3;
  uint16_t com_buffer = 256;
  bool has_max = false;
  uint16_t max = 0;
  bool has_blocks = false;
  uint16_t blocks = 0;
  bool double_math = false;
};

// Parses the command tail (only its first 79 characters count); raises 2, 5 or 6.
TailOptions parse_command_tail(Interp& in, std::string_view tail);

// Steps up to the point where direct mode or the named program starts. Raises on a bad tail or
// lack of memory (the caller reports it and ends the interpreter).
void start_interpreter(Interp& in);

// "NNN Bytes free" figure: StringTop - ProgramStart - 2.
uint16_t bytes_free(const Interp& in);

void print_banner(Interp& in);

}  // namespace tarvic
