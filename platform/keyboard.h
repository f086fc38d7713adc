// The keyboard as the front ends feed it: host key strokes waiting to reach the machine. Each is
// what the keyboard controller and the BIOS would see for one key: its scan code (port 0x60;
// bit 7 set for a release), the BIOS shift flags at that moment (0040:0017) and the character
// the BIOS stores for it. Front ends push keys at any time; `service_interrupts` delivers them
// one by one as keyboard interrupts (INT 09h).
#pragma once
#include <cstdint>
#include <deque>
#include <optional>

namespace tarvic::platform {

// BIOS shift flags (0040:0017).
namespace shift {
inline constexpr uint8_t RightShift = 0x01, LeftShift = 0x02, Ctrl = 0x04, Alt = 0x08,
                         ScrollLock = 0x10, NumLock = 0x20, CapsLock = 0x40, Insert = 0x80;
}

// Scan codes of the keys that have no character.
namespace scan {
inline constexpr uint8_t Esc = 0x01, Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C, Ctrl = 0x1D,
                         LeftShift = 0x2A, RightShift = 0x36, PrtSc = 0x37, Alt = 0x38,
                         CapsLock = 0x3A, F1 = 0x3B, F10 = 0x44, NumLock = 0x45, ScrollLock = 0x46,
                         Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F,
                         Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53, ShiftF1 = 0x54,
                         CtrlF1 = 0x5E, AltF1 = 0x68, CtrlLeft = 0x73, CtrlRight = 0x74,
                         CtrlEnd = 0x75, CtrlPgDn = 0x76, CtrlHome = 0x77;
inline constexpr uint8_t Release = 0x80;
}  // namespace scan

struct HostKey {
  uint8_t ch = 0;     // the character the BIOS stores (0 for extended keys)
  uint8_t scan = 0;   // the scan code; bit 7 marks a release
  uint8_t shift = 0;  // the BIOS shift flags while the key goes down

  // A typed character on a US keyboard: its scan code and the shift it needs. Control
  // characters are Ctrl with the letter's key (Enter, Esc, Backspace, Tab have their own keys).
  static HostKey typed(uint8_t ch);
  // A key without a character (function and cursor keys), with the given shift flags.
  static HostKey extended(uint8_t scan_code, uint8_t shift_flags = 0) {
    return HostKey{0, scan_code, shift_flags};
  }
  static HostKey ctrl_break() { return HostKey{0, scan::ScrollLock, shift::Ctrl}; }
  static HostKey pause() { return HostKey{0, scan::NumLock, shift::Ctrl}; }
};

class Keyboard {
 public:
  void push(HostKey k) { queue_.push_back(k); }
  bool empty() const { return queue_.empty(); }
  size_t waiting() const { return queue_.size(); }

  // The delivery of one key: from here until the next, data_port() and current() describe it.
  void begin_delivery() {
    current_ = queue_.front();
    queue_.pop_front();
  }
  const HostKey& current() const { return current_; }
  uint8_t data_port() const { return current_.scan; }  // IN 60h

 private:
  std::deque<HostKey> queue_;
  HostKey current_;
};

}  // namespace tarvic::platform
