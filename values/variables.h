// Simple variables and arrays. Both areas lie directly above the program text and are searched
// linearly by name and type. The entry formats are user-visible (VARPTR, PEEK, CHAIN with
// COMMON, files): never change them.
//
// Simple entry: type, first char, second char (or 0), extra count n, n extra chars (bit 7 set),
//               then the value (type bytes: integer, single, double or StringDesc).
// Array entry:  type, the same name bytes, rest size (16 bits: bytes after this field), the
//               dimension count d, d sizes (16 bits each, the last subscript's first), then the
//               elements, first subscript varying fastest, zero-filled at creation.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/error.h"
#include "core/interp.h"
#include "values/value.h"

namespace tarvic {

inline constexpr uint8_t kMaxExtraNameChars = 38;  // 40 characters in all

// The name buffer shared by lookup and creation.
struct VarName {
  uint8_t first = 0;   // the first letter; bit 7 set marks a user function's name
  uint8_t second = 0;  // 0 for a one-character name
  uint8_t extra_count = 0;
  uint8_t extra[kMaxExtraNameChars] = {};  // characters 3.. with bit 7 set
  ValueType type = ValueType::Single;
  uint16_t name_size() const { return 4u + extra_count; }  // type byte and name bytes
};

// A variable's value in the Workspace, as the statements that store into variables (LET,
// READ, INPUT, FOR, FIELD, LINE INPUT, SWAP) receive it.
struct VarRef {
  uint16_t addr = 0;  // the value (for a string, its StringDesc)
  ValueType type = ValueType::Single;
};

enum class VarMode : uint8_t {
  Normal,      // a bracket after the name selects an array element
  SimpleOnly,  // the control variable of FOR: never an array element
  Dim,         // DIM: a bracket creates the array (error 10 if it exists)
};

// Reads a name at TextPtr (on its first letter) and its type suffix; error 2 for a missing
// letter or more than 40 characters. Returns with TextPtr on what follows, as next_char leaves
// it. The type comes from the suffix, else from TypeTable.
VarName parse_var_name(Interp& in);

// The value address of a simple variable (the running user function's parameters first), or 0.
uint16_t find_simple_var(const Interp& in, const VarName& name);
// The same, creating a zero-valued variable when absent (the arrays move up).
uint16_t find_or_create_simple_var(Interp& in, const VarName& name);
// TextPtr on "(" or "[": reads the subscripts and the closing bracket and returns the element's
// address, creating the array (11 elements per dimension, 10 under OPTION BASE 1) when absent.
// In DIM mode the subscripts are the bounds of a new array and the result is 0.
uint16_t find_array_element(Interp& in, const VarName& name, bool dim);
// The array entry of that name and type, or 0 (ERASE, COMMON).
uint16_t find_array(const Interp& in, const VarName& name);

// Reads a variable or array element at TextPtr, creating it when absent.
VarRef find_var(Interp& in, VarMode mode = VarMode::Normal);
// The evaluator's and VARPTR's reading of a name at TextPtr: an array element (the array
// created when absent), or a simple variable, whose address is 0 when it does not exist (reading
// does not create it). Error 2 when no name is there.
VarRef find_var_to_read(Interp& in);
// NEXT's: the simple variable named at TextPtr, or 0; nothing is created.
uint16_t find_existing_simple_var(Interp& in);

// ---- The look-up cache (values/variable_cache.h) ---------------------------------------------

// The 8 bytes at a Workspace offset; the machine's memory extends past the Workspace.
inline uint64_t bytes8(const Interp& in, uint16_t at) {
  uint64_t v;
  std::memcpy(&v, in.ws.data() + at, 8);
  return v;
}

// With TextPtr on a name's first letter: the place remembered for that text, with TextPtr moved
// onto the byte after the name as parse_var_name leaves it; else nullptr and nothing moved.
// A remembered array is taken only when array_ok.
inline const VarCacheEntry* cached_place(Interp& in, bool array_ok) {
  const VarCache& vc = in.values.var_cache;
  const uint16_t pos = in.TextPtr;
  const VarCacheEntry* c = &vc.slots[VarCache::slot(pos)];
  if (c->stamp != vc.stamp || c->pos != pos || in.values.FnDepth != 0) return nullptr;
  const uint64_t text = bytes8(in, pos);
  if ((text & c->text_mask) != c->text || (c->array && !array_ok)) return nullptr;
  const uint16_t entry = c->entry;
  if ((bytes8(in, entry) & c->name_mask) != c->name) return nullptr;
  const uint8_t type = static_cast<uint8_t>(c->type);
  if (c->by_table &&
      in.ws.byte(static_cast<uint16_t>(vfixed::kTypeTable + (text & 0xFF) - 'A')) != type) {
    return nullptr;
  }
  // The entry must lie inside its area.
  if (c->array ? entry < in.ArrayStart || entry >= in.ArrayEnd
               : entry < in.SimpleVarStart || uint32_t{c->addr} + type > in.ArrayStart) {
    return nullptr;
  }
  const uint16_t stop = static_cast<uint16_t>(pos + c->length - 1);
  in.TextPtr = in.LastFetch = stop;
  return c;
}

// Remembers the entry found for the name read from `pos`, `stop` being the byte after it
// (which the fetch returned as it is: no constant there).
void remember_place(Interp& in, uint16_t pos, uint16_t stop, const VarName& n, uint16_t entry,
                    bool array);
// The name a remembered place was searched for.
VarName cached_name(const VarCacheEntry& c);
// Entries moved, vanished or were rewritten: no remembered place is used again.
void forget_variable_places(Interp& in);

// The variable's value; a string's Value names the variable's own descriptor.
Value load_var(const Interp& in, VarRef v);
// Stores v: numbers are converted to the variable's type (error 6 when an integer overflows),
// strings follow the assignment rule of the string space; error 13 for a string given to a
// number or the reverse.
void assign_var(Interp& in, VarRef target, const Value& v);

// The value stored at addr, read in the type's storage format.
Number load_number_at(const Interp& in, uint16_t addr, ValueType type);
void store_number_at(Interp& in, uint16_t addr, const Number& n);

// Calls f(descriptor address) for every string variable, parameter and array element (the
// garbage collector's scan). User function definitions are skipped: their value is a text
// address, not a descriptor.
template <class F>
void for_each_string_variable(Interp& in, F&& f);

// ---- Entry layout ----------------------------------------------------------------------------

inline uint16_t entry_name_size(const Interp& in, uint16_t entry) {
  return static_cast<uint16_t>(4u + in.ws.byte(static_cast<uint16_t>(entry + 3)));
}
inline uint16_t simple_entry_size(const Interp& in, uint16_t entry) {
  return static_cast<uint16_t>(entry_name_size(in, entry) + in.ws.byte(entry));
}
// From an array entry to the next: the name, the rest-size word and the rest.
inline uint32_t array_entry_size(const Interp& in, uint16_t entry) {
  uint16_t rest_at = static_cast<uint16_t>(entry + entry_name_size(in, entry));
  return entry_name_size(in, entry) + 2u + in.ws.word(rest_at);
}

// The element `count` subscripts select in the array entry e, subscript(k) giving the k-th;
// error 9 for a wrong count or a subscript past its dimension.
template <typename Subscript>
uint16_t element_at(const Interp& in, uint16_t e, uint32_t count, Subscript subscript) {
  uint16_t rest_at = static_cast<uint16_t>(e + entry_name_size(in, e));
  uint16_t dims = static_cast<uint16_t>(rest_at + 2);
  if (in.ws.byte(dims) != count) raise_error(Err::SubscriptOutOfRange);
  uint32_t index = 0;
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t size = in.ws.word(static_cast<uint16_t>(dims + 1 + 2 * k));
    uint32_t s = subscript(k);
    if (s >= size) raise_error(Err::SubscriptOutOfRange);
    index = index * size + s;
  }
  uint16_t first = static_cast<uint16_t>(dims + 1 + 2 * count);
  return static_cast<uint16_t>(first + index * in.ws.byte(e));
}

// Entry walks run on 32-bit positions so that sizes a program has POKEd into nonsense still end
// the walk.
template <class F>
void for_each_string_in_entries(Interp& in, uint32_t from, uint32_t to, F& f) {
  for (uint32_t e = from; e < to; e += simple_entry_size(in, static_cast<uint16_t>(e))) {
    uint16_t entry = static_cast<uint16_t>(e);
    if (in.ws.byte(entry) == static_cast<uint8_t>(ValueType::String) &&
        !(in.ws.byte(static_cast<uint16_t>(entry + 1)) & 0x80)) {
      f(static_cast<uint16_t>(entry + entry_name_size(in, entry)));
    }
  }
}

template <class F>
void for_each_string_variable(Interp& in, F&& f) {
  for_each_string_in_entries(in, in.SimpleVarStart, in.ArrayStart, f);
  // The running user functions' parameters: the current block and the copies saved on the
  // machine stack, linked from it; then the block of the call being set up.
  uint16_t block = vfixed::kParamBlock;
  for (uint16_t depth = in.values.FnDepth; depth != 0; --depth) {
    uint32_t entries = block + 4u;
    for_each_string_in_entries(in, entries, entries + in.ws.word(block + 2), f);
    block = in.ws.word(block);
  }
  uint32_t build = vfixed::kParamBuild + 2u;
  for_each_string_in_entries(in, build, build + in.ws.word(vfixed::kParamBuild), f);
  for (uint32_t e = in.ArrayStart; e < in.ArrayEnd;
       e += array_entry_size(in, static_cast<uint16_t>(e))) {
    uint16_t entry = static_cast<uint16_t>(e);
    if (in.ws.byte(entry) != static_cast<uint8_t>(ValueType::String)) continue;
    uint32_t rest_at = entry + entry_name_size(in, entry);
    uint32_t end =
        std::min<uint32_t>(rest_at + 2 + in.ws.word(static_cast<uint16_t>(rest_at)), in.ArrayEnd);
    uint32_t dims = rest_at + 2;
    uint32_t first = dims + 1 + 2u * in.ws.byte(static_cast<uint16_t>(dims));
    for (uint32_t d = first; d + 3 <= end; d += 3) f(static_cast<uint16_t>(d));
  }
}

}  // namespace tarvic
