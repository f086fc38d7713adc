// The variable look-up cache: filling it after a search, and the checks that let a remembered
// place stand in for reading the name and searching (see variable_cache.h).
#include <bit>
#include <cstring>

#include "core/text_reader.h"
#include "values/variables.h"

namespace tarvic {

namespace {

static_assert(std::endian::native == std::endian::little, "text and entries are read as words");

constexpr uint64_t low_bytes(unsigned n) {
  return n >= 8 ? ~0ull : (1ull << (8 * n)) - 1;
}

}  // namespace

void remember_place(Interp& in, uint16_t pos, uint16_t stop, const VarName& n, uint16_t entry,
                    bool array) {
  // A constant after the name was loaded by the fetch, which a hit could not repeat.
  if (is_constant(in.ws.byte(stop)) || in.values.FnDepth != 0) return;
  const uint32_t length = uint32_t{stop} - pos + 1;
  if (stop < pos || length > 8 || n.name_size() > 8) return;
  VarCache& vc = in.values.var_cache;
  VarCacheEntry& c = vc.slots[VarCache::slot(pos)];
  c.stamp = vc.stamp;
  c.pos = pos;
  c.length = static_cast<uint8_t>(length);
  c.text_mask = low_bytes(length);
  c.text = bytes8(in, pos) & c.text_mask;
  c.entry = entry;
  c.name_size = static_cast<uint8_t>(n.name_size());
  c.name_mask = low_bytes(c.name_size);
  c.name = bytes8(in, entry) & c.name_mask;
  c.addr = static_cast<uint16_t>(entry + n.name_size());
  c.type = n.type;
  // The type came from TypeTable when no suffix stands between the name and the stop byte.
  c.by_table = true;
  for (int32_t p = stop - 1; p >= pos; --p) {
    uint8_t b = in.ws.byte(static_cast<uint16_t>(p));
    if (is_blank(b)) continue;
    c.by_table = !(b == '%' || b == '!' || b == '#' || b == '$');
    break;
  }
  c.array = array;
}

VarName cached_name(const VarCacheEntry& c) {
  VarName n;
  uint8_t b[8];
  std::memcpy(b, &c.name, 8);
  n.type = static_cast<ValueType>(b[0]);
  n.first = b[1];
  n.second = b[2];
  n.extra_count = b[3];
  for (uint8_t i = 0; i < n.extra_count; ++i) n.extra[i] = b[4 + i];
  return n;
}

void forget_variable_places(Interp& in) {
  VarCache& vc = in.values.var_cache;
  if (++vc.stamp == 0) {  // after 2^32 changes the old stamps could come back: wipe them
    vc.slots.fill(VarCacheEntry{});
    vc.stamp = 1;
    note_program_change(in);  // and so would the decoded forms' bindings
  }
}

}  // namespace tarvic
