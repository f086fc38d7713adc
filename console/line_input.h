// Reading what the user types: whole lines for direct mode, INPUT and LINE INPUT, single keys
// for INKEY$ and INPUT$, and the lines of an ASCII program file. Every typed line is read by
// read_console_line, the one place the full-screen editor will take over.
//
// With standard input redirected, bytes come from it without echo and the finished line is
// written out so that the answer is seen; at the end of the input the interpreter leaves as
// SYSTEM does. On a terminal a plain line reader serves until the editor arrives.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tarvic {
struct Interp;

enum class ReadKind {
  Direct,  // a direct-mode line: trailing blanks and line feeds are removed
  Input,   // the answer to INPUT or LINE INPUT: kept as typed
};

// The longest line the console buffer holds; further characters are dropped.
inline constexpr size_t kMaxInputLine = 255;

// Returns the line (at most 255 characters), or nullopt when the read was cancelled. With
// `keep_cursor` (INPUT; and LINE INPUT;) no new line follows the answer.
std::optional<std::string> read_console_line(Interp& in, ReadKind kind, bool keep_cursor = false);

// One byte of the keys for INPUT$ and KYBD: (waiting; at the end of redirected input the
// interpreter leaves as SYSTEM does) and for INKEY$ without the editor (no waiting: false when
// none is there). Redirected input gives its next byte; with the editor the keys come from its
// key source (false after the break key stopped a wait).
bool read_console_key(Interp& in, bool wait, uint8_t& key);

// Where the lines of a program file come from: one byte at a time, false at the end.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual bool next(uint8_t& b) = 0;
  // The source's lines end with a bare line feed (a host text file, no carriage returns).
  virtual bool lf_lines() const = 0;
};

// Reads one line from a file: a line feed as the first character of a line is skipped, one
// inside a line stays in it and a carriage return directly after it is skipped; any other
// carriage return ends the line (a bare line feed does in a host text file). Trailing blanks
// and line feeds are removed. nullopt at the end of the file (a last line without a line end
// still counts). The 256th character is error 23 "Line buffer overflow".
std::optional<std::string> read_channel_line(ByteSource& source);

}  // namespace tarvic
