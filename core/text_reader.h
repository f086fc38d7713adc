// Reading tokenized text: the character fetch every statement, the evaluator and the program
// store go through. These run on the interpreter's hot path, so the common case is inline.
//
// Where TextPtr points:
// - next_char() first advances TextPtr by exactly one byte, then skips blanks, tabs and line
//   feeds, and leaves TextPtr on the significant byte it returns. To start reading a line,
//   set TextPtr to the byte before its text (the line-number byte before a program line's
//   text, the ":" before the direct-mode buffer): the first next_char() returns the first
//   significant byte of the text.
// - For a numeric constant, next_char() returns the constant's code, loads Interp::Const
//   and leaves TextPtr on the constant's LAST byte (the code itself for 0x11..0x1B), so that
//   the next call reads the byte after the constant. Const.after is that byte's position.
// - LastFetch is the position of the byte (for a constant, of its code) last returned.
// - current_char() returns what the last next_char() returned without moving: the byte at
//   TextPtr, or the constant's code when TextPtr is on the last byte of the constant just
//   fetched. If TextPtr was put on a blank it skips forward like next_char().
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/interp.h"

namespace tarvic {

// Puts the reader back where a decoded form recorded it (core/reader_state.h).
inline void restore_reader(Interp& in, const TextState& s) {
  in.TextPtr = s.text_ptr;
  in.LastFetch = s.last_fetch;
  if (s.has_constant) in.Const = s.constant;
}

// Numeric constant codes in tokenized text. Part of the file format: never renumber.
namespace cst {
inline constexpr uint8_t Octal = 0x0B;        // 2 bytes
inline constexpr uint8_t Hex = 0x0C;          // 2 bytes
inline constexpr uint8_t LinePointer = 0x0D;  // 2 bytes: the byte before the target record
inline constexpr uint8_t LineNumber = 0x0E;   // 2 bytes: 0..65529
inline constexpr uint8_t Byte = 0x0F;         // 1 byte: 10..255
inline constexpr uint8_t Digit0 = 0x11;       // 0x11..0x1A: 0..9 (0x1B reads as 10)
inline constexpr uint8_t Int = 0x1C;          // 2 bytes: 256..32767
inline constexpr uint8_t Single = 0x1D;       // 4 bytes
inline constexpr uint8_t Double = 0x1F;       // 8 bytes
}  // namespace cst

// Value bytes after a constant code, or -1 when the byte is not a constant (0x10 and 0x1E
// are never produced and read as plain bytes).
constexpr int constant_length(uint8_t c) {
  if (c < 0x0B || c > 0x1F || c == 0x10 || c == 0x1E) return -1;
  if (c == cst::Byte) return 1;
  if (c >= cst::Digit0 && c <= 0x1B) return 0;
  if (c == cst::Single) return 4;
  if (c == cst::Double) return 8;
  return 2;  // 0x0B..0x0E, 0x1C
}
// One bit for each constant code below 0x20.
inline constexpr uint32_t kConstantCodes = 0xBFFEF800u;
constexpr bool is_constant(uint8_t c) {
  return c < 0x20 && ((kConstantCodes >> c) & 1);
}
static_assert([] {
  for (int c = 0; c < 256; ++c)
    if (is_constant(static_cast<uint8_t>(c)) != (constant_length(static_cast<uint8_t>(c)) >= 0))
      return false;
  return true;
}());
constexpr bool is_blank(uint8_t c) {
  return c <= ' ' && ((1ull << c) & ((1ull << ' ') | (1ull << '\t') | (1ull << '\n')));
}
constexpr bool is_statement_end(uint8_t c) {
  return c == 0 || c == ':';
}
constexpr bool is_digit(uint8_t c) {
  return c >= '0' && c <= '9';
}

namespace detail {
// Skips blanks from p and loads a constant; the rare cases of next_char.
uint8_t fetch_from(Interp& in, uint16_t p);
}  // namespace detail

[[gnu::always_inline]] inline uint8_t next_char(Interp& in) {
  uint16_t p = static_cast<uint16_t>(in.TextPtr + 1);
  uint8_t c = in.ws.byte(p);
  if (c > ' ') {  // a plain significant byte: character or token
    in.TextPtr = in.LastFetch = p;
    return c;
  }
  return detail::fetch_from(in, p);
}

[[gnu::always_inline]] inline uint8_t current_char(Interp& in) {
  uint16_t p = in.TextPtr;
  if (in.Const.code != 0 && static_cast<uint16_t>(p + 1) == in.Const.after) return in.Const.code;
  uint8_t c = in.ws.byte(p);
  if (c > ' ') {
    in.LastFetch = p;
    return c;
  }
  return detail::fetch_from(in, p);
}

// If the current character (see current_char) is c, returns next_char(); else error 2.
uint8_t expect_char(Interp& in, uint8_t c);

// The highest line number a reference may hold: 65529, or 65535 during start-up.
inline uint16_t line_number_limit(const Interp& in) {
  return in.CurrentLine == kStartupLine ? 0xFFFF : kMaxLineNumber;
}

struct LineNumberRef {
  uint16_t value = 0;     // the line number, or for a pointer the address it holds
  bool pointer = false;   // a 0x0D constant: value is the byte before the target record
  bool overflow = false;  // a digit that would pass the limit was left unread
};

// Reads a line reference starting at the current character: a 0x0E or 0x0D constant, or
// decimal digits (blanks between them skipped) while the value stays within
// line_number_limit. No digits give 0. Returns with TextPtr on the first significant byte
// after what was read, as next_char() leaves it.
LineNumberRef read_line_number(Interp& in);

// The same decimal reading over untokenized text: digits with blanks between them skipped,
// stopping before a digit that would pass `limit`. `length` covers the digits read and the
// blanks between them, not blanks after the last digit.
struct LineNumberScan {
  uint16_t value = 0;
  size_t length = 0;
  bool overflow = false;
};
LineNumberScan scan_line_number(const uint8_t* p, uint16_t limit);

// The end-of-line byte of the tokenized text starting at `text`. Constants are stepped over
// as units, except inside strings, remarks and DATA, where every byte is a character (a
// string may hold a byte like 0x0C: read as a constant it would carry a walk past the end).
uint16_t find_line_end(const Workspace& ws, uint16_t text);

// Walks the tokenized text at `text` to its end-of-line byte as find_line_end does, calling
// on_constant(position of the code byte) for every numeric constant outside strings, remarks
// and DATA. Returns the end-of-line byte's position.
template <class F>
uint16_t walk_line(const Workspace& ws, uint16_t text, F&& on_constant) {
  constexpr uint8_t kData = 0x84, kRem = 0x8F, kFirstPrefix = 0xFD;
  bool quotes = false, data = false, rem = false;
  uint16_t p = text;
  for (uint32_t guard = 0; guard < 0x10000; ++guard) {
    uint8_t c = ws.byte(p);
    if (c == 0) break;
    if (c == '"')
      quotes = !quotes;
    else if (c == ':' && !quotes)
      data = false;
    int step = 1;
    if (!quotes && !data && !rem) {
      if (is_constant(c)) {
        on_constant(p);
        step += constant_length(c);
      } else if (c == kData) {
        data = true;
      } else if (c == kRem) {
        rem = true;
      } else if (c >= kFirstPrefix && ws.byte(static_cast<uint16_t>(p + 1)) != 0) {
        step = 2;
      }
    }
    p = static_cast<uint16_t>(p + step);
  }
  return p;
}

}  // namespace tarvic
