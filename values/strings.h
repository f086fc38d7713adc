// String space and temporary strings. String bytes live in the program text (literals), in low
// storage (the direct-mode buffer, field buffers) or in the string space, which grows down from
// StringTop into the free gap above the arrays. Every string whose bytes are in string space is
// named by exactly one descriptor (a variable, an array element, a parameter or a live
// temporary): the garbage collector depends on it.
#pragma once
#include <cstdint>

#include "core/error.h"
#include "core/interp.h"
#include "values/value.h"

namespace tarvic {
struct Interp;

inline constexpr uint16_t kMaxStringLength = 255;

// The descriptor at a Workspace address (string_at in eval.h reads the same).
inline StringDesc read_desc(const Interp& in, uint16_t desc) {
  return StringDesc{in.ws.byte(desc), in.ws.word(static_cast<uint16_t>(desc + 1))};
}
inline void write_desc(Interp& in, uint16_t desc, StringDesc d) {
  in.ws.set_byte(desc, d.len);
  in.ws.set_word(static_cast<uint16_t>(desc + 1), d.addr);
}

// Reserves n bytes at the bottom of the string space and returns the address of the first;
// collects garbage when the gap is short; error 14 "Out of string space" if still no room.
// Any descriptor read before the call may be stale afterwards (the collector moves bytes).
uint16_t string_alloc_collecting(Interp& in, uint16_t n);
inline uint16_t string_alloc(Interp& in, uint16_t n) {
  if (uint32_t{in.ArrayEnd} + n > in.StringFree) return string_alloc_collecting(in, n);
  in.StringFree = static_cast<uint16_t>(in.StringFree - n);
  return static_cast<uint16_t>(in.StringFree + 1);
}
// Compacts the string space: every live string moves as high as it can go, in the order of
// their addresses, and StringFree rises to just below the lowest.
void string_collect(Interp& in);
// Makes room for n more bytes of variables or arrays at ArrayEnd: collects garbage when the gap
// is short, then error 7 "Out of memory".
void ensure_variable_room(Interp& in, uint32_t n);

inline bool is_temp_desc(uint16_t desc) {
  return desc >= vfixed::kTempSlots && desc < vfixed::kTempSlotsEnd;
}
// Puts d in the next temporary slot and returns the slot's address; error 16 "String formula
// too complex" when all ten are in use.
inline uint16_t string_push_temp(Interp& in, StringDesc d) {
  uint16_t slot = in.values.TempNext;
  if (slot >= vfixed::kTempSlotsEnd) raise_error(Err::StringFormulaTooComplex);
  write_desc(in, slot, d);
  in.values.TempNext = static_cast<uint16_t>(slot + 3);
  return slot;
}
// string_free_temp (eval.h) inline: the most recent temporary popped, its bytes given back
// when they are the lowest in string space; any other descriptor left alone.
inline void release_temp(Interp& in, uint16_t desc) {
  if (!is_temp_desc(desc) || desc + 3 != in.values.TempNext) return;
  in.values.TempNext = desc;
  StringDesc d = read_desc(in, desc);
  if (d.len != 0 && d.addr == in.StringFree + 1u) {
    in.StringFree = static_cast<uint16_t>(in.StringFree + d.len);
  }
}
// Allocates n bytes and returns a new temporary naming them (the caller fills them in).
uint16_t string_new_temp(Interp& in, uint16_t n);
// A temporary for the text from `start` up to (not including) the first 0 byte or terminator;
// nothing is copied. Over 255 characters is error 15 "String too long".
uint16_t string_literal(Interp& in, uint16_t start, uint8_t terminator, uint8_t terminator2 = 0);
// A new temporary holding a copy of the string named by desc (released first if temporary).
uint16_t string_copy_new(Interp& in, uint16_t desc);
// A new temporary holding the given bytes.
uint16_t string_from_bytes(Interp& in, const uint8_t* bytes, uint16_t n);

// left + right (both strings, the right one the more recent temporary): error 15 "String too
// long" past 255 characters; both are released and the result is a new temporary.
uint16_t string_concat(Interp& in, uint16_t left, uint16_t right);

// -1, 0 or 1: byte by byte as unsigned values, a prefix being the smaller.
int string_compare(const Interp& in, StringDesc left, StringDesc right);

// Stores the string named by value_desc in the descriptor at target_desc by the assignment
// rule: bytes below the program text are copied into string space; bytes in the program text
// or the variable areas are shared; string-space bytes of a temporary are taken over (the
// temporary is released) and those of another variable are copied. The old value is left to
// the collector.
void assign_string(Interp& in, uint16_t target_desc, uint16_t value_desc);

}  // namespace tarvic
