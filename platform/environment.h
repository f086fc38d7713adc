// The DOS environment block the stand-in's program loader gives the interpreter: strings of
// the form NAME=value, each ended by a zero byte, the whole ended by an empty string, at a
// paragraph of its own whose segment the program segment prefix holds at offset 2Ch.
//
// The block starts as a copy of the host's environment. COMSPEC, the command processor that
// SHELL starts, comes first and names the host's shell. Host strings that DOS could not hold
// (a zero-length name, a control character) are left out, and so is what does not fit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory.h"

namespace tarvic::platform {

inline constexpr uint16_t kEnvironmentSegment = 0x0100;
inline constexpr uint16_t kEnvironmentLimit = 0x7000;  // the room below the program prefix
inline constexpr uint16_t kPspEnvironmentWord = 0x2C;
inline constexpr char kHostShell[] = "/bin/sh";

// Writes the block for the host strings `host` (NAME=value) and records its segment in the
// program segment prefix at `psp_segment`.
void build_environment(Memory& mem, uint16_t psp_segment, const std::vector<std::string>& host);
// The host's own environment, as build_environment takes it.
std::vector<std::string> host_environment();

// The strings of the block at `segment`, in order, for a program started from it; at most
// kEnvironmentLimit bytes are read.
std::vector<std::string> environment_strings(const Memory& mem, uint16_t segment);

}  // namespace tarvic::platform
