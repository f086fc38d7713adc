// Variable names, lookup and creation of simple variables and arrays, and reading and storing
// their values.
#include "values/variables.h"

#include <bit>
#include <cstring>

#include "core/error.h"
#include "core/text_reader.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/eval_level.h"
#include "values/number_convert.h"
#include "values/strings.h"

namespace tarvic {

namespace {

constexpr bool is_letter(uint8_t c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_name_char(uint8_t c) {
  return is_letter(c) || is_digit(c) || c == '.';
}

// The first four bytes of an entry (type, first, second, extra count) as one little-endian word:
// one load tells both whether the entry may match and how long it is.
uint32_t header_of(const VarName& n) {
  return static_cast<uint32_t>(n.type) | uint32_t{n.first} << 8 | uint32_t{n.second} << 16 |
         uint32_t{n.extra_count} << 24;
}
static_assert(std::endian::native == std::endian::little, "entry headers are read as words");
uint32_t header_at(const Interp& in, uint32_t e) {
  uint32_t h;
  std::memcpy(&h, in.ws.data() + e, 4);  // the machine's memory extends past the Workspace
  return h;
}
bool extra_matches(const Interp& in, uint32_t e, const VarName& n) {
  const uint8_t* p = in.ws.data() + e + 4;
  for (uint8_t i = 0; i < n.extra_count; ++i) {
    if (p[i] != n.extra[i]) return false;
  }
  return true;
}

// Does the entry at e carry this name and type?
bool matches(const Interp& in, uint16_t e, const VarName& n) {
  return header_at(in, e) == header_of(n) && extra_matches(in, e, n);
}

void write_name(Interp& in, uint16_t e, const VarName& n) {
  in.ws.set_byte(e, static_cast<uint8_t>(n.type));
  in.ws.set_byte(static_cast<uint16_t>(e + 1), n.first);
  in.ws.set_byte(static_cast<uint16_t>(e + 2), n.second);
  in.ws.set_byte(static_cast<uint16_t>(e + 3), n.extra_count);
  in.ws.copy_in(static_cast<uint16_t>(e + 4), n.extra, n.extra_count);
}

uint16_t search_simple(const Interp& in, uint32_t from, uint32_t to, const VarName& n) {
  const uint32_t key = header_of(n);
  for (uint32_t e = from; e < to;) {
    uint32_t h = header_at(in, e);
    if (h == key && extra_matches(in, e, n)) return static_cast<uint16_t>(e + n.name_size());
    e += 4 + (h >> 24) + (h & 0xFF);  // name, extra characters, value
  }
  return 0;
}

// Puts the machine stack pointer back where it was when the subscripts started.
class StackMark {
 public:
  explicit StackMark(Interp& in) : in_(in), sp_(in.SP) {}
  ~StackMark() { in_.SP = sp_; }
  StackMark(const StackMark&) = delete;
  StackMark& operator=(const StackMark&) = delete;

 private:
  Interp& in_;
  uint16_t sp_;
};

// Reads the bracketed subscripts onto the machine stack, the last one lowest (at SP), and
// returns their count.
uint32_t read_subscripts(Interp& in) {
  uint32_t count = 0;
  do {
    next_char(in);
    uint16_t s = eval_subscript(in);
    if (in.values.OptionBase == 1) {
      if (s == 0) raise_error(Err::SubscriptOutOfRange);
      --s;
    }
    in.SP = static_cast<uint16_t>(in.SP - 2);
    in.ws.set_word(in.SP, s);
    ++count;
  } while (current_char(in) == ',');
  uint8_t c = current_char(in);
  if (c != ')' && c != ']') raise_error(Err::Syntax);
  next_char(in);
  return count;
}

// Appends a new array whose sizes come from the subscripts on the stack (DIM: bound + 1) or are
// the implicit 11 (10 under OPTION BASE 1).
void create_array(Interp& in, const VarName& n, uint32_t count, bool dim) {
  const Err too_big = dim ? Err::OutOfMemory : Err::SubscriptOutOfRange;
  if (count > 255) raise_error(too_big);
  const uint32_t implicit = in.values.OptionBase == 1 ? 10 : 11;
  uint32_t elements = 1;
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t size = dim ? in.ws.word(static_cast<uint16_t>(in.SP + 2 * k)) + 1u : implicit;
    elements *= size;
    if (elements > 0xFFFF) raise_error(too_big);
  }
  uint32_t rest = 1 + 2 * count + elements * static_cast<uint8_t>(n.type);
  if (rest > 0xFFFF) raise_error(too_big);
  uint32_t total = n.name_size() + 2 + rest;
  ensure_variable_room(in, total);
  uint16_t e = in.ArrayEnd;
  write_name(in, e, n);
  uint16_t rest_at = static_cast<uint16_t>(e + n.name_size());
  in.ws.set_word(rest_at, static_cast<uint16_t>(rest));
  in.ws.set_byte(static_cast<uint16_t>(rest_at + 2), static_cast<uint8_t>(count));
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t size = dim ? in.ws.word(static_cast<uint16_t>(in.SP + 2 * k)) + 1u : implicit;
    in.ws.set_word(static_cast<uint16_t>(rest_at + 3 + 2 * k), static_cast<uint16_t>(size));
  }
  uint16_t first = static_cast<uint16_t>(rest_at + 3 + 2 * count);
  in.ws.fill(first, 0, rest - 1 - 2 * count);
  in.ArrayEnd = static_cast<uint16_t>(e + total);
}

// The element the subscripts on the stack select in the array entry e.
uint16_t element_address(const Interp& in, uint16_t e, uint32_t count) {
  return element_at(in, e, count,
                    [&](uint32_t k) { return in.ws.word(static_cast<uint16_t>(in.SP + 2 * k)); });
}

}  // namespace

VarName parse_var_name(Interp& in) {
  VarName n;
  uint8_t c = current_char(in);
  if (!is_letter(c)) raise_error(Err::Syntax);
  n.first = c;
  // The name's characters are consecutive bytes: a blank ends it (PRINT A B shows A and B).
  uint32_t more = 0;
  for (;; ++more) {
    c = in.ws.byte(static_cast<uint16_t>(in.TextPtr + 1));
    if (!is_name_char(c)) break;
    in.TextPtr = in.LastFetch = static_cast<uint16_t>(in.TextPtr + 1);
    if (more == 0) {
      n.second = c;
    } else {
      if (more > kMaxExtraNameChars) raise_error(Err::Syntax);
      n.extra[more - 1] = static_cast<uint8_t>(c | 0x80);
    }
  }
  c = next_char(in);
  n.extra_count = static_cast<uint8_t>(more > 1 ? more - 1 : 0);
  switch (c) {
    case '%':
      n.type = ValueType::Integer;
      break;
    case '!':
      n.type = ValueType::Single;
      break;
    case '#':
      n.type = ValueType::Double;
      break;
    case '$':
      n.type = ValueType::String;
      break;
    default:
      n.type = static_cast<ValueType>(
          in.ws.byte(static_cast<uint16_t>(vfixed::kTypeTable + n.first - 'A')));
      return n;
  }
  next_char(in);
  return n;
}

uint16_t find_simple_var(const Interp& in, const VarName& name) {
  if (in.values.FnDepth != 0) {
    uint32_t entries = vfixed::kParamBlock + 4u;
    uint16_t a = search_simple(in, entries, entries + in.ws.word(vfixed::kParamBlock + 2), name);
    if (a) return a;
  }
  return search_simple(in, in.SimpleVarStart, in.ArrayStart, name);
}

uint16_t find_or_create_simple_var(Interp& in, const VarName& name) {
  if (uint16_t a = find_simple_var(in, name)) return a;
  uint16_t size = static_cast<uint16_t>(name.name_size() + static_cast<uint8_t>(name.type));
  ensure_variable_room(in, size);
  uint16_t e = in.ArrayStart;
  in.ws.move(static_cast<uint16_t>(e + size), e, in.ArrayEnd - e);
  write_name(in, e, name);
  uint16_t value = static_cast<uint16_t>(e + name.name_size());
  in.ws.fill(value, 0, static_cast<uint8_t>(name.type));
  in.ArrayStart = static_cast<uint16_t>(in.ArrayStart + size);
  in.ArrayEnd = static_cast<uint16_t>(in.ArrayEnd + size);
  forget_variable_places(in);  // the arrays moved up
  return value;
}

uint16_t find_array(const Interp& in, const VarName& name) {
  for (uint32_t e = in.ArrayStart; e < in.ArrayEnd;
       e += array_entry_size(in, static_cast<uint16_t>(e))) {
    if (matches(in, static_cast<uint16_t>(e), name)) return static_cast<uint16_t>(e);
  }
  return 0;
}

namespace {

// With the subscripts on the stack: the element of the array of that name, created when absent;
// 0 in DIM mode. `entry` receives the array entry's address.
uint16_t element_of(Interp& in, const VarName& name, uint32_t count, bool dim, uint16_t& entry) {
  uint16_t e = find_array(in, name);
  if (e != 0) {
    if (dim) raise_error(Err::DuplicateDefinition);
  } else {
    e = in.ArrayEnd;
    create_array(in, name, count, dim);
    if (dim) return 0;
  }
  entry = e;
  return element_address(in, e, count);
}

// A remembered array: the subscripts, then the element. The place is copied first: the
// subscripts may reuse its slot.
uint16_t cached_element(Interp& in, VarCacheEntry c) {
  StackMark mark(in);
  uint32_t count = read_subscripts(in);
  if (c.stamp == in.values.var_cache.stamp) return element_address(in, c.entry, count);
  uint16_t entry;
  return element_of(in, cached_name(c), count, false, entry);
}

// The reference a remembered place gives: an array's element is found from the subscripts.
inline VarRef cached_ref(Interp& in, const VarCacheEntry& c) {
  if (!c.array) return VarRef{c.addr, c.type};
  return VarRef{cached_element(in, c), c.type};
}

// The slow way once the name is read: an array element, or a simple variable (created when
// `create`, else 0 when absent). The place found is remembered for the name's text position
// `pos`, the text running up to the byte after the name, where TextPtr is now.
VarRef search_var(Interp& in, uint16_t pos, const VarName& name, bool bracket, bool create) {
  const uint16_t stop = in.TextPtr;
  const bool plain = in.LastFetch == stop;
  if (bracket) {
    StackMark mark(in);
    uint32_t count = read_subscripts(in);
    uint16_t entry = 0;
    uint16_t addr = element_of(in, name, count, false, entry);
    if (plain) remember_place(in, pos, stop, name, entry, true);
    return VarRef{addr, name.type};
  }
  uint16_t addr = create ? find_or_create_simple_var(in, name) : find_simple_var(in, name);
  if (addr != 0 && plain) {
    remember_place(in, pos, stop, name, static_cast<uint16_t>(addr - name.name_size()), false);
  }
  return VarRef{addr, name.type};
}

}  // namespace

uint16_t find_array_element(Interp& in, const VarName& name, bool dim) {
  StackMark mark(in);
  uint32_t count = read_subscripts(in);
  uint16_t entry;
  return element_of(in, name, count, dim, entry);
}

VarRef find_var(Interp& in, VarMode mode) {
  const bool letter = is_letter(current_char(in));
  if (letter && mode != VarMode::Dim) {
    if (const VarCacheEntry* c = cached_place(in, mode == VarMode::Normal))
      return cached_ref(in, *c);
  }
  const uint16_t pos = in.TextPtr;
  VarName name = parse_var_name(in);
  uint8_t c = current_char(in);
  if (mode != VarMode::SimpleOnly && (c == '(' || c == '[')) {
    if (mode == VarMode::Dim) return VarRef{find_array_element(in, name, true), name.type};
    return search_var(in, pos, name, true, true);
  }
  if (mode == VarMode::Dim || c == '(' || c == '[') {
    return VarRef{find_or_create_simple_var(in, name), name.type};
  }
  return search_var(in, pos, name, false, true);
}

VarRef find_var_to_read(Interp& in) {
  if (const VarCacheEntry* c = cached_place(in, true)) return cached_ref(in, *c);
  const uint16_t pos = in.TextPtr;
  VarName name = parse_var_name(in);
  uint8_t c = current_char(in);
  return search_var(in, pos, name, c == '(' || c == '[', false);
}

uint16_t find_existing_simple_var(Interp& in) {
  if (is_letter(current_char(in))) {
    if (const VarCacheEntry* c = cached_place(in, false)) return c->addr;
  }
  const uint16_t pos = in.TextPtr;
  VarName name = parse_var_name(in);
  uint8_t c = current_char(in);
  if (c == '(' || c == '[') return find_simple_var(in, name);
  return search_var(in, pos, name, false, false).addr;
}

Number load_number_at(const Interp& in, uint16_t addr, ValueType type) {
  return load_number(type, in.ws.data() + addr);
}

void store_number_at(Interp& in, uint16_t addr, const Number& n) {
  store_number(n, in.ws.data() + addr);
}

Value load_var(const Interp& in, VarRef v) {
  if (v.type == ValueType::String) return string_value(v.addr);
  return number_value(load_number_at(in, v.addr, v.type));
}

void assign_var(Interp& in, VarRef target, const Value& v) {
  if (target.type == ValueType::String) {
    assign_string(in, target.addr, require_string(v));
    return;
  }
  store_number_at(in, target.addr, number_to_type(in, require_number(v), target.type));
}

void reset_values(Interp& in) {
  in.ws.fill(vfixed::kTypeTable, static_cast<uint8_t>(ValueType::Single), 26);
  in.values.OptionBase = 0;
  in.values.OptionBaseGiven = false;
}

}  // namespace tarvic
