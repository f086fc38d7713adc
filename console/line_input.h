// Reading a typed line from the console. With standard input redirected, bytes come from it
// without echo and the finished line is written out so that the answer is seen; on a terminal a
// plain line reader serves until the full-screen editor takes over.
#pragma once
#include <optional>
#include <string>

namespace tarvic {
struct Interp;

enum class ReadKind { Direct, Input };

// Returns the line (at most 255 characters), or nullopt when the read was cancelled. At the end
// of standard input the interpreter leaves as SYSTEM does (exit_interpreter).
std::optional<std::string> read_console_line(Interp& in, ReadKind kind);

}  // namespace tarvic
