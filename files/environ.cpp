/*
 * Reads and edits the DOS environment block in the machine's memory, where zero-ended NAME=value
 * strings follow one another and a further zero byte closes the block. Lookups rescan the block
 * through entries, so positions from an earlier scan are stale once stmt_environ has moved bytes.
 * stmt_environ removes the old entry and appends the new one at the end, which can change the
 * numbers that ENVIRON$(n) counts by.
 */
#include "files/environ.h"

#include <vector>

#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "platform/environment.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/strings.h"

namespace tarvic {

namespace {

// One string of the block: where it starts and how long it is (without its zero byte).
struct EnvEntry {
  uint32_t at = 0;
  uint16_t len = 0;
};

uint32_t block_base(const Interp& in) {
  return platform::Memory::linear(environment_segment(in), 0);
}

// The strings in use, and the length of the block up to and including its final zero byte.
std::vector<EnvEntry> entries(const Interp& in, uint16_t& used) {
  const platform::Memory& mem = in.machine.memory;
  const uint32_t base = block_base(in);
  std::vector<EnvEntry> out;
  // For A=1 and B=22 the entries start at offsets 0 and 4 with lengths 3 and 4; i stops at 9 and
  // used becomes 10. An empty block gives used 1. The limit ends the scan where no zero byte does.
  uint32_t i = 0;
  while (i < platform::kEnvironmentLimit && mem.byte(base + i) != 0) {
    EnvEntry e{base + i, 0};
    while (i < platform::kEnvironmentLimit && mem.byte(base + i) != 0) ++i, ++e.len;
    out.push_back(e);
    ++i;  // its zero byte
  }
  used = static_cast<uint16_t>(std::min<uint32_t>(i + 1, platform::kEnvironmentLimit));
  return out;
}

std::string text_of(const Interp& in, const EnvEntry& e) {
  std::string s(e.len, '\0');
  for (uint16_t i = 0; i < e.len; ++i) s[i] = static_cast<char>(in.machine.memory.byte(e.at + i));
  return s;
}

// The entry whose name, followed by "=", begins it.
std::optional<EnvEntry> find_entry(const Interp& in, std::string_view name) {
  uint16_t used = 0;
  for (const EnvEntry& e : entries(in, used)) {
    std::string s = text_of(in, e);
    // The "=" test keeps PA from matching PATH=, and the size test makes that index valid. Case
    // matters, and the first match wins.
    if (s.size() > name.size() && s.compare(0, name.size(), name) == 0 && s[name.size()] == '=')
      return e;
  }
  return std::nullopt;
}

std::string string_text(Interp& in, uint16_t desc) {
  StringDesc s = string_at(in, desc);
  std::string out(reinterpret_cast<const char*>(in.ws.data() + s.addr), s.len);
  string_free_temp(in, desc);
  return out;
}

Value string_result(Interp& in, const std::string& s) {
  if (s.size() > kMaxStringLength) raise_error(Err::StringTooLong);
  return string_value(string_from_bytes(in, reinterpret_cast<const uint8_t*>(s.data()),
                                        static_cast<uint16_t>(s.size())));
}

}  // namespace

uint16_t environment_segment(const Interp& in) {
  uint32_t at = platform::Memory::linear(platform::Dos::kPspSegment, platform::kPspEnvironmentWord);
  const platform::Memory& mem = in.machine.memory;
  return mem.word(at);
}

uint16_t environment_room(Interp& in) {
  // Measured once, before stmt_environ first changes the block, and then kept, since a later
  // measurement would follow the edited contents. A used length of 10 gives a capacity of 16.
  if (in.EnvironmentCapacity == 0) {
    uint16_t used = 0;
    entries(in, used);
    in.EnvironmentCapacity = static_cast<uint16_t>((used + 15u) & ~15u);
  }
  return in.EnvironmentCapacity;
}

std::optional<std::string> environment_value(const Interp& in, std::string_view name) {
  auto e = find_entry(in, name);
  if (!e) return std::nullopt;
  return text_of(in, *e).substr(name.size() + 1);
}

void stmt_environ(Interp& in) {
  std::string text = string_text(in, eval_string(in));
  expect_statement_end(in);
  size_t eq = text.find('=');
  if (eq == 0 || eq == std::string::npos) raise_error(Err::IllegalFunctionCall);
  std::string name = text.substr(0, eq), value = text.substr(eq + 1);
  uint16_t room = environment_room(in);
  platform::Memory& mem = in.machine.memory;
  uint16_t used = 0;
  entries(in, used);
  const uint32_t base = block_base(in);
  if (auto old = find_entry(in, name)) {
    // The rest of the block, its final zero byte included, moves down over the entry.
    uint32_t from = old->at + old->len + 1, end = base + used;
    // The ranges can overlap with the destination lower, so the copy must run upwards. Removing
    // A=1 from a 10-byte block moves offsets 4 to 9 down to 0 and leaves used at 6.
    for (uint32_t p = from; p < end; ++p) mem.set_byte(p - (from - old->at), mem.byte(p));
    used = static_cast<uint16_t>(used - (old->len + 1));
  }
  if (value.empty() || value == ";") return;
  // used already counts the final zero, so the new string needs its length plus one: with 10 used
  // of 16, five characters fit and six do not.
  if (used + text.size() + 1 > room) raise_error(Err::OutOfMemory);
  uint32_t at = base + used - 1;  // over the final zero byte
  for (char c : text) mem.set_byte(at++, static_cast<uint8_t>(c));
  mem.set_byte(at++, 0);
  mem.set_byte(at, 0);
}

Value fn_environ(Interp& in, FnArgs&) {
  expect_char(in, '$');
  Value arg = eval_paren(in);
  expect_char(in, ')');
  if (arg.is_string()) {
    std::string name = string_text(in, arg.desc);
    if (name.empty() || name.find('=') != std::string::npos) raise_error(Err::IllegalFunctionCall);
    return string_result(in, environment_value(in, name).value_or(""));
  }
  int16_t n = value_to_int(in, arg);
  if (n < 1 || n > 255) raise_error(Err::IllegalFunctionCall);
  uint16_t used = 0;
  std::vector<EnvEntry> all = entries(in, used);
  // A number past the last entry gives an empty string, not an error; otherwise the result is the
  // whole NAME=value text.
  if (static_cast<size_t>(n) > all.size()) return string_result(in, "");
  return string_result(in, text_of(in, all[static_cast<size_t>(n - 1)]));
}

}  // namespace tarvic
