// The one way out of the interpreter: SYSTEM, a start-up error, an error with standard input
// redirected, the end of redirected input. It shuts the devices down, clears the running mark
// and unwinds to the host entry point, which returns 0 to the host.
#pragma once

namespace tarvic {
struct Interp;

enum class ExitKind {
  System,        // SYSTEM and the end of input: files are closed first
  StartupError,  // an error during start-up: files were never opened
};

// Thrown by exit_interpreter and caught only by run_tarvic: termination, not control flow.
struct InterpreterExit {};

[[noreturn]] void exit_interpreter(Interp& in, ExitKind kind);

}  // namespace tarvic
