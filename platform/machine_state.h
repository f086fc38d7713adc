// The machine-state file: what the stand-in machine keeps while it is "powered" between
// programs, as a real machine's display memory keeps its picture: the display processor's
// 128 KB, its registers and its address counter. tarvic reads it at start and writes it at
// the end; vdpload does the same, so a picture it uploads is there for the next program.
//
// File layout (little-endian), version 1, 131168 bytes:
//   0  "TARVICMS"        magic
//   8  u16 version (1)   10  u16 header bytes (32)
//   12 u32 memory bytes (131072)   16 u32 register bytes (64)
//   20 u32 address counter         24 u32 CRC-32 of the memory and register bytes
//   28 u32 zero (reserved)
//   32 memory, then registers
// Every size is checked against this build's before anything is read into the device: a
// file that differs in any of them is not ours to trust.
#pragma once
#include <string>

#include "platform/vdp.h"

namespace tarvic::platform {

// $XDG_STATE_HOME/tarvic/machine-state, else ~/.local/state/tarvic/machine-state; "" when
// neither variable is set.
std::string default_machine_state_path();

// The file a --state value names: "" (no option) the default, "none" no file at all ("").
std::string machine_state_path(const std::string& option);

enum class StateLoad { Loaded, Missing, Damaged };

// Reads the file into the device. A missing file, or a damaged one (`why` says how), leaves
// the device in its power-on state.
StateLoad load_machine_state(const std::string& path, Vdp& vdp, std::string& why);

// Writes the file atomically: a temporary file beside it, flushed to disk, renamed over it.
// The folder of the default path is made when missing. False with `why` on a host failure.
bool save_machine_state(const std::string& path, const Vdp& vdp, std::string& why,
                        bool make_folder = false);

// The programs' use: load, saying on standard error in one line (after `program`: ) when a
// damaged file is ignored; save, saying why it failed. An empty path does nothing.
void restore_machine_state(const std::string& path, Vdp& vdp, const char* program);
bool keep_machine_state(const std::string& path, const Vdp& vdp, const char* program,
                        bool make_folder);

}  // namespace tarvic::platform
