// Key trapping: the keyboard interrupt handler that watches trapped keys, Ctrl-Break, the pause
// and the printer-echo key, and the key-trap requests the core makes.
#include <algorithm>

#include "machine/hooks.h"
#include "machine/machine_layer.h"

namespace tarvic::machine {

namespace sc = platform::scan;
namespace sh = platform::shift;

namespace {

// Fixed trap keys 1-14 by scan code: F1-F10, Up, Left, Right, Down.
constexpr uint8_t kFixedTrapScan[14] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41,
                                        0x42, 0x43, 0x44, 0x48, 0x4B, 0x4D, 0x50};

// Keys that do not end a pause. NumLock must be among them: if Ctrl is let go first, the release
// of NumLock arrives without Ctrl and would otherwise resume the program.
constexpr bool is_shift_key(uint8_t code) {
  switch (code) {
    case sc::Ins:
    case sc::CapsLock:
    case sc::NumLock:
    case sc::ScrollLock:
    case sc::Alt:
    case sc::Ctrl:
    case sc::LeftShift:
    case sc::RightShift:
      return true;
    default:
      return false;
  }
}

// The first defined, trapping key that the stroke matches, or 0.
int trapped_key(const KeyTraps& t, uint8_t shift_state, uint8_t code) {
  // Both bits are needed, because a key can be switched on before it is defined. Fixed keys match
  // whatever the shift state is.
  constexpr uint8_t kLive = KeyTraps::kDefined | KeyTraps::kOn;
  for (int k = 1; k <= 14; ++k) {
    if (kFixedTrapScan[k - 1] == code && (t.state[k] & kLive) == kLive) return k;
  }
  // Shift state 0x04 with scan code 0x1E gives 0x041E; the shift byte must match exactly.
  uint16_t pair = static_cast<uint16_t>(shift_state << 8 | code);
  for (int k = 15; k <= 20; ++k) {
    if (t.user_keys[k - 15] == pair && (t.state[k] & kLive) == kLive) return k;
  }
  return 0;
}

void install_keyboard_hook(MachineLayer& m) {
  if (m.keys.hook_installed) return;
  // Must come before set_vector: otherwise SavedKeyboard would hold our own handler and
  // keyboard_interrupt would chain to itself.
  machine_start(m);
  m.hw.interrupts.set_vector(platform::vec::Keyboard, m.keyboard_handler);
  m.keys.hook_installed = true;
}

// The whole byte is compared, so a key pressed and since switched off does not keep the event flag
// up.
bool any_key_pressed(const KeyTraps& t) {
  return std::any_of(t.state.begin() + 1, t.state.end(), [](uint8_t s) {
    return s == (KeyTraps::kDefined | KeyTraps::kOn | KeyTraps::kPressed);
  });
}

// Hands out one event per call, in the order printer echo, keys 1 to 21, pause, break, and clears
// only that event's mark.
int poll(MachineLayer& m) {
  KeyTraps& t = m.keys;
  if (!t.event_pending) return keyreq::None;
  t.event_pending = false;
  int result = keyreq::None;
  if (t.prtsc_seen) {
    t.prtsc_seen = false;
    result = keyreq::PrtSc;
  } else {
    constexpr uint8_t kHit = KeyTraps::kDefined | KeyTraps::kOn | KeyTraps::kPressed;
    for (int k = 1; k <= 21 && result == keyreq::None; ++k) {
      if (t.state[k] == kHit) {
        t.state[k] &= static_cast<uint8_t>(~KeyTraps::kPressed);
        result = k;
      }
    }
    if (result == keyreq::None && t.pause_seen) {
      t.pause_seen = false;
      // One request both starts and ends a pause: 0 becomes 0xFF, and 0xFF becomes 0.
      t.pause_state = static_cast<uint8_t>(~t.pause_state);
      result = keyreq::Pause;
    } else if (result == keyreq::None && t.break_seen) {
      t.break_seen = false;
      result = keyreq::Break;
    }
  }
  // Events that arrived together are not lost: the flag stays up while one is left.
  t.event_pending = t.prtsc_seen || t.pause_seen || t.break_seen || any_key_pressed(t);
  return result;
}

}  // namespace

// Classifies the stroke, then either swallows it and raises attention, so that the core polls, or
// chains to the saved handler. The pause itself changes only in poll.
void keyboard_interrupt(MachineLayer& m) {
  KeyTraps& t = m.keys;
  auto& mem = m.hw.memory;
  uint8_t flags = mem.byte(platform::Bios::kShiftFlags);
  uint8_t code = m.hw.keyboard.data_port();
  // Bits 4 and 7 are dropped so that they cannot keep a user key's pair from matching; bits 5 and
  // 6 still count.
  uint8_t shift_state = flags & 0x6F;
  // Either Shift sets both bits, as Define does too, so a key defined with one Shift also matches
  // the other.
  if (shift_state & (sh::LeftShift | sh::RightShift)) shift_state |= sh::LeftShift | sh::RightShift;
  const bool ctrl = shift_state & sh::Ctrl, alt = shift_state & sh::Alt;

  bool swallow = false;
  if (ctrl && code == sc::PrtSc && (t.enables & 0x04)) {
    t.prtsc_seen = true;  // seen, and the key still goes on to the BIOS
    t.event_pending = true;
    m.raise_attention();
  }
  // In a pause a release is treated as a press, so it meets the same tests below.
  if (t.pause_state) code &= static_cast<uint8_t>(~sc::Release);

  if (t.global_trapping) {
    if (int k = trapped_key(t, shift_state, code)) {
      t.state[k] |= KeyTraps::kPressed;
      swallow = true;
    }
  }
  if (!swallow && ctrl && code == sc::NumLock) {
    if (alt) {
      swallow = true;
    } else if (t.enables & 0x02) {
      swallow = true;
      // Once paused, a repeat or the release of NumLock must not toggle the pause off again.
      if (!t.pause_state) t.pause_seen = true;
    }
  } else if (!swallow && ctrl && code == sc::ScrollLock) {
    if (alt) {
      swallow = !m.network;
    } else if (t.enables & 0x01) {
      swallow = true;
      // Ctrl-Break during a pause ends the pause and is not reported as a break.
      if (t.pause_state)
        t.pause_seen = true;
      else
        t.break_seen = true;
    }
  } else if (!swallow && t.pause_state && code != sc::Ctrl) {
    swallow = true;
    if (!is_shift_key(code)) t.pause_seen = true;
  }

  if (swallow) {
    t.event_pending = true;
    m.raise_attention();
    return;  // acknowledged: nothing reaches the BIOS
  }
  m.hw.interrupts.raise(platform::vec::SavedKeyboard);
}

int key_trap_request(MachineLayer& m, int code, int k, std::span<const uint8_t> definition) {
  install_keyboard_hook(m);
  KeyTraps& t = m.keys;
  switch (code) {
    case keyreq::TrappingOn:
      t.global_trapping = true;
      return 0;
    case keyreq::TrappingOff:
      t.global_trapping = false;
      return 0;
    case keyreq::KeyOn:
    case keyreq::KeyOff: {
      bool on = code == keyreq::KeyOn;
      if (k >= 1 && k <= 20) {
        if (on)
          t.state[k] |= KeyTraps::kOn;
        else
          t.state[k] &= static_cast<uint8_t>(~KeyTraps::kOn);
      } else if (k <= -1 && k >= -3) {
        // k = -3 gives bit 2, value 0x04, which keyboard_interrupt tests for the printer echo.
        uint8_t bit = static_cast<uint8_t>(1u << (-k - 1));
        if (on)
          t.enables |= bit;
        else
          t.enables &= static_cast<uint8_t>(~bit);
      }
      return 0;
    }
    case keyreq::Poll:
      return poll(m);
    case keyreq::Define: {
      // A failed Define leaves the key's pair and state as they were.
      if (definition.size() != 2 || k < 15 || k > 20) return -1;
      uint8_t s = definition[0];
      if (s & (sh::LeftShift | sh::RightShift)) s |= sh::LeftShift | sh::RightShift;
      t.user_keys[k - 15] = static_cast<uint16_t>(s << 8 | definition[1]);
      t.state[k] |= KeyTraps::kDefined;
      return 0;
    }
    default:
      return 0;  // Held: the layer keeps no keys of its own
  }
}

}  // namespace tarvic::machine
