/*
 * Builds the keys that the script parser and the terminal's decoder share. named_key() gives a key
 * without modifiers, with_shift() adds held flags to a key and adjusts its character, and
 * modifier_flags() produces such flags from an xterm parameter. The functions keep no state.
 */
#include "frontend/pc_keys.h"

namespace tarvic::frontend {

namespace sc = platform::scan;
namespace sh = platform::shift;

namespace {

struct NamedKey {
  std::string_view name;
  HostKey key;
};

// Matched exactly, so callers pass upper case. BREAK needs no prefix here: the script parser
// catches CTRL-BREAK before it splits prefixes off.
const NamedKey kNamedKeys[] = {
    {"F1", HostKey::extended(0x3B)},       {"F2", HostKey::extended(0x3C)},
    {"F3", HostKey::extended(0x3D)},       {"F4", HostKey::extended(0x3E)},
    {"F5", HostKey::extended(0x3F)},       {"F6", HostKey::extended(0x40)},
    {"F7", HostKey::extended(0x41)},       {"F8", HostKey::extended(0x42)},
    {"F9", HostKey::extended(0x43)},       {"F10", HostKey::extended(0x44)},
    {"UP", HostKey::extended(sc::Up)},     {"DOWN", HostKey::extended(sc::Down)},
    {"LEFT", HostKey::extended(sc::Left)}, {"RIGHT", HostKey::extended(sc::Right)},
    {"HOME", HostKey::extended(sc::Home)}, {"END", HostKey::extended(sc::End)},
    {"INS", HostKey::extended(sc::Ins)},   {"DEL", HostKey::extended(sc::Del)},
    {"PGUP", HostKey::extended(sc::PgUp)}, {"PGDN", HostKey::extended(sc::PgDn)},
    {"BKSP", HostKey::typed(0x08)},        {"ESC", HostKey::typed(0x1B)},
    {"ENTER", HostKey::typed(0x0D)},       {"TAB", HostKey::typed(0x09)},
    {"SPACE", HostKey::typed(' ')},        {"BREAK", HostKey::ctrl_break()},
};

}  // namespace

std::optional<HostKey> named_key(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.key;
  }
  return std::nullopt;
}

// The scan code is left as it is and Shift alone changes no character. Ctrl with c gives 'c' - 'a'
// + 1 = 3; Alt with x gives character 0.
HostKey with_shift(HostKey k, uint8_t flags) {
  k.shift |= flags;
  if (flags & (sh::Alt | sh::Ctrl)) {
    if (k.ch >= 'A' && k.ch <= 'Z' && (flags & sh::Ctrl)) {
      k.ch = static_cast<uint8_t>(k.ch - 'A' + 1);  // Ctrl with a letter types its control code
    } else if (k.ch >= 'a' && k.ch <= 'z' && (flags & sh::Ctrl)) {
      k.ch = static_cast<uint8_t>(k.ch - 'a' + 1);
    } else if (flags & sh::Alt) {
      k.ch = 0;
    }
  }
  return k;
}

uint8_t modifier_flags(unsigned param) {
  // 0 and 1 both mean no modifier, and 0 must not reach the subtraction, which would wrap to all
  // bits set. A parameter of 6 gives bits 5: Shift and Ctrl.
  if (param < 2) return 0;
  unsigned bits = param - 1;
  uint8_t f = 0;
  if (bits & 1) f |= sh::LeftShift;
  if (bits & 2) f |= sh::Alt;
  if (bits & 4) f |= sh::Ctrl;
  return f;
}

}  // namespace tarvic::frontend
