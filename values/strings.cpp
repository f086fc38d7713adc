// String space: allocation downward from StringTop, the temporary-descriptor stack, the
// assignment rule and the garbage collector.
#include "values/strings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/interp.h"
#include "values/variables.h"

namespace tarvic {

static_assert(vfixed::kBase == fixed::kValuesArea, "the values block of the fixed area");

StringDesc string_at(const Interp& in, uint16_t desc) {
  return read_desc(in, desc);
}

namespace {

bool gap_has(const Interp& in, uint32_t n) {
  return uint32_t{in.ArrayEnd} + n <= in.StringFree;
}

// Calls f(descriptor address) for every descriptor that may name string-space bytes.
template <class F>
void for_each_live_desc(Interp& in, F&& f) {
  for (uint16_t d = vfixed::kTempSlots; d < in.values.TempNext; d += 3) f(d);
  for_each_string_variable(in, f);
}

using LiveString = std::pair<uint16_t, uint16_t>;  // string address, descriptor address

// Orders live strings by address, highest first, keeping the scan order among equal addresses
// (as a stable sort would): two counting passes over the address bytes, low byte first, through
// `to`; the result is back in `from`.
void radix_sort(LiveString* from, LiveString* to, size_t n) {
  std::array<uint32_t, 256> low{}, high{};
  for (size_t i = 0; i < n; ++i) {
    ++low[255 - (from[i].first & 0xFF)];
    ++high[255 - (from[i].first >> 8)];
  }
  uint32_t sum_low = 0, sum_high = 0;
  for (size_t b = 0; b < 256; ++b) {
    uint32_t l = low[b], h = high[b];
    low[b] = sum_low;
    high[b] = sum_high;
    sum_low += l;
    sum_high += h;
  }
  for (size_t i = 0; i < n; ++i) to[low[255 - (from[i].first & 0xFF)]++] = from[i];
  for (size_t i = 0; i < n; ++i) from[high[255 - (to[i].first >> 8)]++] = to[i];
}

// The live strings in the scan order, cut into runs whose addresses do not rise. Live strings
// mostly keep their relative places from one collection to the next, so there are usually a
// few runs; past kMaxRuns they are sorted into one.
struct LiveRuns {
  static constexpr size_t kMaxRuns = 4;
  std::array<size_t, kMaxRuns + 1> bounds{};  // run k is [bounds[k], bounds[k + 1])
  size_t runs = 1;                            // kMaxRuns + 1: too many
};

// Visits the live strings highest address first and, among equal addresses, in scan order:
// the order in which the designed collector's repeated search for the highest string below
// the boundary finds them.
template <class F>
void for_each_by_address(std::vector<LiveString>& live, LiveRuns& r, F&& f) {
  const size_t n = live.size();
  if (r.runs > LiveRuns::kMaxRuns) {
    live.resize(2 * n);
    radix_sort(live.data(), live.data() + n, n);
    live.resize(n);
    r.runs = 1;
  }
  r.bounds[r.runs] = n;
  std::array<size_t, LiveRuns::kMaxRuns> at{};
  for (size_t k = 0; k < r.runs; ++k) at[k] = r.bounds[k];
  auto head = [&](size_t k) { return at[k] < r.bounds[k + 1] ? int32_t{live[at[k]].first} : -1; };
  for (;;) {
    size_t best = 0;  // the run whose next string comes first
    for (size_t k = 1; k < r.runs; ++k) {
      if (head(k) > head(best)) best = k;
    }
    if (head(best) < 0) return;
    // It keeps coming first while above the earlier runs' heads and not below the later ones'.
    int32_t earlier = -1, later = -1;
    for (size_t k = 0; k < r.runs; ++k) {
      if (k < best) earlier = std::max(earlier, head(k));
      if (k > best) later = std::max(later, head(k));
    }
    const size_t end = r.bounds[best + 1];
    size_t i = at[best];
    do {
      f(live[i++]);
    } while (i < end && live[i].first > earlier && live[i].first >= later);
    at[best] = i;
  }
}

}  // namespace

void string_collect(Interp& in) {
  // The collector's result is fixed: the live strings keep their order by address and are packed
  // against StringTop, the highest first. Taking them in that order once gives that layout in
  // linear time instead of rescanning every descriptor for each string moved.
  auto& live = in.values.CollectScratch;
  live.clear();
  LiveRuns r;
  const uint16_t low = in.ArrayEnd, top = in.StringTop;
  uint32_t last = 0x10000;  // above every address: the first string starts a run
  for_each_live_desc(in, [&](uint16_t desc) {
    StringDesc d = read_desc(in, desc);
    if (d.len == 0 || d.addr <= low || d.addr > top) return;
    if (d.addr > last && r.runs <= LiveRuns::kMaxRuns) r.bounds[r.runs++] = live.size();
    last = d.addr;
    live.emplace_back(d.addr, desc);
  });
  uint32_t boundary = top;  // the highest byte not yet taken by a moved string
  for_each_by_address(live, r, [&](const LiveString& s) {
    const auto [addr, desc] = s;
    if (addr > boundary) return;  // a second descriptor of a string already placed
    uint8_t len = in.ws.byte(desc);
    uint16_t dest = static_cast<uint16_t>(boundary - len + 1);
    if (dest != addr) in.ws.move(dest, addr, len);
    in.ws.set_word(static_cast<uint16_t>(desc + 1), dest);
    boundary = dest - 1u;
  });
  in.StringFree = static_cast<uint16_t>(boundary);
}

uint16_t string_alloc_collecting(Interp& in, uint16_t n) {
  string_collect(in);
  if (!gap_has(in, n)) raise_error(Err::OutOfStringSpace);
  in.StringFree = static_cast<uint16_t>(in.StringFree - n);
  return static_cast<uint16_t>(in.StringFree + 1);
}

void ensure_variable_room(Interp& in, uint32_t n) {
  if (gap_has(in, n)) return;
  string_collect(in);
  if (!gap_has(in, n)) raise_error(Err::OutOfMemory);
}

uint16_t string_new_temp(Interp& in, uint16_t n) {
  // A slot must be free before the bytes are taken, so that error 16 leaves nothing behind.
  if (in.values.TempNext >= vfixed::kTempSlotsEnd) raise_error(Err::StringFormulaTooComplex);
  uint16_t addr = n ? string_alloc(in, n) : 0;
  return string_push_temp(in, StringDesc{static_cast<uint8_t>(n), addr});
}

void string_free_temp(Interp& in, uint16_t desc) {
  release_temp(in, desc);
}

uint16_t string_literal(Interp& in, uint16_t start, uint8_t terminator, uint8_t terminator2) {
  // Only the first 256 bytes need looking at: a longer text is too long wherever it ends.
  const uint8_t* text = in.ws.data() + start;
  size_t len = std::min<size_t>(kMaxStringLength + 1, 0x10000u - start);
  auto cut_at = [&](uint8_t c) {
    if (const void* q = std::memchr(text, c, len)) len = static_cast<const uint8_t*>(q) - text;
  };
  cut_at(0);
  cut_at(terminator);
  if (terminator2 != 0) cut_at(terminator2);
  if (len > kMaxStringLength) raise_error(Err::StringTooLong);
  return string_push_temp(in, StringDesc{static_cast<uint8_t>(len), start});
}

uint16_t string_copy_new(Interp& in, uint16_t desc) {
  uint8_t len = in.ws.byte(desc);
  if (!is_temp_desc(desc)) {
    uint16_t t = string_new_temp(in, len);
    // The allocation may have collected: read the source's descriptor again.
    if (len) in.ws.move(read_desc(in, t).addr, read_desc(in, desc).addr, len);
    return t;
  }
  // A temporary source stays live while the bytes are taken, then its slot names the copy.
  uint16_t addr = len ? string_alloc(in, len) : 0;
  StringDesc d = read_desc(in, desc);
  if (len) in.ws.move(addr, d.addr, len);
  write_desc(in, desc, StringDesc{len, addr});
  return desc;
}

uint16_t string_from_bytes(Interp& in, const uint8_t* bytes, uint16_t n) {
  uint16_t t = string_new_temp(in, n);
  if (n) in.ws.copy_in(read_desc(in, t).addr, bytes, n);
  return t;
}

uint16_t string_concat(Interp& in, uint16_t left, uint16_t right) {
  uint32_t total = uint32_t{in.ws.byte(left)} + in.ws.byte(right);
  if (total > kMaxStringLength) raise_error(Err::StringTooLong);
  uint16_t addr = total ? string_alloc(in, static_cast<uint16_t>(total)) : 0;
  StringDesc l = read_desc(in, left), r = read_desc(in, right);  // after the collection
  in.ws.move(addr, l.addr, l.len);
  in.ws.move(static_cast<uint16_t>(addr + l.len), r.addr, r.len);
  release_temp(in, right);
  release_temp(in, left);
  return string_push_temp(in, StringDesc{static_cast<uint8_t>(total), addr});
}

int string_compare(const Interp& in, StringDesc left, StringDesc right) {
  uint8_t n = std::min(left.len, right.len);
  for (uint8_t i = 0; i < n; ++i) {
    uint8_t a = in.ws.byte(static_cast<uint16_t>(left.addr + i));
    uint8_t b = in.ws.byte(static_cast<uint16_t>(right.addr + i));
    if (a != b) return a < b ? -1 : 1;
  }
  if (left.len == right.len) return 0;
  return left.len < right.len ? -1 : 1;
}

void assign_string(Interp& in, uint16_t target_desc, uint16_t value_desc) {
  StringDesc v = read_desc(in, value_desc);
  bool temp = is_temp_desc(value_desc);
  if (v.len == 0) {
    release_temp(in, value_desc);
    write_desc(in, target_desc, StringDesc{0, 0});
    return;
  }
  if (v.addr >= in.ProgramStart && v.addr < in.ArrayEnd) {
    // A literal in the program text (or bytes in the variable areas): shared, not copied.
    release_temp(in, value_desc);
    write_desc(in, target_desc, v);
    return;
  }
  if (v.addr >= in.ArrayEnd && temp) {
    // A temporary's string-space bytes: the variable takes them over.
    if (value_desc + 3 == in.values.TempNext) {
      in.values.TempNext = value_desc;
    } else {
      in.ws.set_byte(value_desc, 0);  // the slot no longer owns them
    }
    write_desc(in, target_desc, v);
    return;
  }
  // Low storage (the direct-mode buffer, a field buffer) or another variable's string: a copy.
  // The old value stays until the copy exists, so that a failed allocation changes nothing.
  uint16_t addr = string_alloc(in, v.len);
  v = read_desc(in, value_desc);  // the collector may have moved the source
  in.ws.move(addr, v.addr, v.len);
  release_temp(in, value_desc);
  write_desc(in, target_desc, StringDesc{v.len, addr});
}

void reset_value_stack(Interp& in) {
  in.values.TempNext = vfixed::kTempSlots;
  in.values.FnDepth = 0;
  in.ws.set_word(vfixed::kParamBlock, 0);
  in.ws.set_word(vfixed::kParamBlock + 2, 0);
  in.ws.set_word(vfixed::kParamBuild, 0);
}

}  // namespace tarvic
