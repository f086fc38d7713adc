#include "platform/environment.h"

#include <unistd.h>

namespace tarvic::platform {

namespace {

bool acceptable(const std::string& s) {
  size_t eq = s.find('=');
  if (eq == 0 || eq == std::string::npos) return false;
  for (unsigned char c : s)
    if (c < 32) return false;
  return s.compare(0, 8, "COMSPEC=") != 0;  // the block's own COMSPEC comes first
}

}  // namespace

std::vector<std::string> host_environment() {
  std::vector<std::string> out;
  for (char** e = ::environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

void build_environment(Memory& mem, uint16_t psp_segment, const std::vector<std::string>& host) {
  const uint32_t base = Memory::linear(kEnvironmentSegment, 0);
  uint32_t at = base;
  auto put = [&](const std::string& s) {
    // The string, its zero byte and the block's final zero byte must fit.
    if (at - base + s.size() + 2 > kEnvironmentLimit) return;
    for (char c : s) mem.set_byte(at++, static_cast<uint8_t>(c));
    mem.set_byte(at++, 0);
  };
  put(std::string("COMSPEC=") + kHostShell);
  for (const std::string& s : host)
    if (acceptable(s)) put(s);
  mem.set_byte(at++, 0);
  // The rest of the paragraph is zero: nothing of an earlier block shows through.
  while ((at - base) % 16) mem.set_byte(at++, 0);
  uint32_t word = Memory::linear(psp_segment, kPspEnvironmentWord);
  mem.set_byte(word, static_cast<uint8_t>(kEnvironmentSegment));
  mem.set_byte(word + 1, static_cast<uint8_t>(kEnvironmentSegment >> 8));
}

std::vector<std::string> environment_strings(const Memory& mem, uint16_t segment) {
  std::vector<std::string> out;
  const uint32_t base = Memory::linear(segment, 0);
  std::string cur;
  for (uint32_t i = 0; i < kEnvironmentLimit; ++i) {
    uint8_t b = mem.byte(base + i);
    if (b != 0) {
      cur.push_back(static_cast<char>(b));
      continue;
    }
    if (cur.empty()) break;
    out.push_back(cur);
    cur.clear();
  }
  return out;
}

}  // namespace tarvic::platform
