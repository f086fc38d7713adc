// The look-up cache of variable names. A name at a given text position is looked up once; the
// next time the same bytes stand at that position the entry it found is used again, without
// the name being read or the entries being searched. The Workspace layout is untouched: the
// cache only remembers addresses, and only while they can be what the search would find.
//
// A remembered place is used only when all of these hold:
// - its stamp is the current one. The stamp changes whenever entries move or vanish: the
//   clear (RUN, NEW, CLEAR, line edits, LOAD, MERGE, CHAIN), a new simple variable (the arrays
//   move up), ERASE (the arrays above move down). Code that rewrites entries in place (a POKE
//   or a load into the variable area) calls forget_variable_places too;
// - the text from the name's first letter up to the byte after it is byte for byte the text
//   seen then (the direct-mode buffer is reused for every typed line);
// - an unsuffixed name still takes the type TypeTable gave it (DEFINT, a POKE);
// - the entry's type and name bytes at the remembered address are still that name, and the
//   entry lies inside its area;
// - no user function is running (its parameters are searched before the variables).
#pragma once
#include <array>
#include <cstdint>

#include "values/number.h"

namespace tarvic {

struct VarCacheEntry {
  uint64_t text = 0;  // the text bytes from the first letter, masked to `length`
  uint64_t name = 0;  // the entry's first 8 bytes (type, name, extras), masked to the name
  uint64_t text_mask = 0, name_mask = 0;
  uint32_t stamp = 0;     // 0: empty
  uint16_t pos = 0;       // the text position of the first letter
  uint16_t entry = 0;     // the entry's address
  uint16_t addr = 0;      // a simple variable's value address
  uint8_t length = 0;     // text bytes compared; the byte after the name is the last of them
  uint8_t name_size = 0;  // name bytes compared (4 + extra characters)
  ValueType type = ValueType::Single;
  bool by_table = false;  // no suffix: the type came from TypeTable
  bool array = false;     // a bracket follows the name: `entry` is the array's
};

struct VarCache {
  static constexpr unsigned kSlots = 256;
  std::array<VarCacheEntry, kSlots> slots{};
  uint32_t stamp = 1;
  static unsigned slot(uint16_t pos) { return (pos ^ (pos >> 8)) & (kSlots - 1); }
};

}  // namespace tarvic
