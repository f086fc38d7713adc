// The message list, stored as the one table the numbers index into.
#include "core/error.h"

#include <array>

namespace tarvic {

namespace {
// Index = number for 1..34, number - 15 for 50..88; "?" marks a number without a message.
constexpr std::array<std::string_view, 74> kMessages = {
    "?",  // 0
    "NEXT without FOR", "Syntax error", "RETURN without GOSUB", "Out of DATA",
    "Illegal function call", "Overflow", "Out of memory", "Undefined line number",
    "Subscript out of range", "Duplicate Definition", "Division by zero", "Illegal direct",
    "Type mismatch", "Out of string space", "String too long", "String formula too complex",
    "Can't continue", "Undefined user function", "No RESUME", "RESUME without error",
    "Unprintable error", "Missing operand", "Line buffer overflow", "Device Timeout",
    "Device Fault", "FOR Without NEXT", "Out of Paper", "?", "WHILE without WEND",
    "WEND without WHILE", "?", "?", "?", "?",  // 31..34
    "FIELD overflow",                          // 50 -> 35
    "Internal error", "Bad file number", "File not found", "Bad file mode", "File already open",
    "?", "Device I/O Error", "File already exists", "?", "?", "Disk full", "Input past end",
    "Bad record number", "Bad file name", "?", "Direct statement in file", "Too many files",
    "Device Unavailable", "Communication buffer overflow", "Permission Denied", "Disk not Ready",
    "Disk media error", "Advanced Feature", "Rename across disks", "Path/File Access Error",
    "Path not found", "Deadlock",  // 77 -> 62
    "?", "?", "?", "?", "?", "?", "?", "?", "?", "?", "?",  // 78..88
};
// It sits in the unshifted 1..34 range, so it is both error 21's own index and the fallback for
// numbers without a text.
constexpr uint8_t kUnprintable = 21;
}  // namespace

// Numbers outside Err are allowed too: ERROR 200 throws 200 and gets its text from the fallback in
// error_message.
void raise_error(uint8_t n) { throw BasicError{n}; }

std::string_view error_message(uint8_t n) {
  size_t index = kUnprintable;
  // Numbers 35 to 49 have no slots, so the second block moves down by 15: 57 becomes index 42 and
  // 88 becomes 73, the last entry. Anything outside both ranges, 0 included, keeps the fallback
  // index, so the lookup stays inside the table.
  if (n >= 1 && n <= 34) index = n;
  else if (n >= 50 && n <= 88) index = n - 15;
  std::string_view m = kMessages[index];
  // Gaps inside a block, such as 28 or 56, hold the marker and are replaced here.
  return m == "?" ? kMessages[kUnprintable] : m;
}

}  // namespace tarvic
