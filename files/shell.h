// SHELL: runs the command processor the environment's COMSPEC names (on this machine the
// host's shell) with the environment block, in the host folder of the current drive's current
// folder, on the console's own input and output. The interpreter flushes its output and lifts
// its hooks first, and takes the screen and keyboard back afterwards.
#pragma once

namespace tarvic {
struct Interp;

// SHELL [command$] (0xFE 0x9A): a command of 128 characters or more is error 5.
void stmt_shell(Interp& in);

}  // namespace tarvic
