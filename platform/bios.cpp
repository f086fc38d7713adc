/*
 * Keeps the keyboard ring buffer and the tick count in the machine's memory, so whatever else
 * writes those addresses changes what these functions see. The constructor sets up the data area
 * and hooks the timer and keyboard vectors. A key press then goes from the keyboard's data port
 * through the keyboard interrupt into store_key at the tail, and read_key takes it from the head.
 * The timer interrupt counts a tick and passes control on to the user hook.
 */
#include "platform/bios.h"

namespace tarvic::platform {

Bios::Bios(Memory& mem, Interrupts& irq, Keyboard& kbd) : mem_(mem), irq_(irq), kbd_(kbd) {
  mem_.set_word(kKeyBufferStartPtr, kKeyBufferStart);
  mem_.set_word(kKeyBufferEndPtr, kKeyBufferEnd);
  mem_.set_word(kKeyHead, kKeyBufferStart);
  mem_.set_word(kKeyTail, kKeyBufferStart);
  mem_.set_word(kEquipment, 0x0021);  // a maths-less PC with a colour adapter, 80 columns
  // The routines capture this object, so it must live as long as they can be called.
  irq_.set_vector(vec::Timer, irq_.add_routine(kSegment, [this] { timer_interrupt(); }));
  irq_.set_vector(vec::Keyboard, irq_.add_routine(kSegment, [this] { keyboard_interrupt(); }));
  irq_.set_vector(vec::TimerTick, irq_.add_routine(kSegment, [] {}));  // the user hook: an IRET
}

// The bounds are read from memory on each call: with the default ones 0x3C steps to 0x3E, the end,
// and so wraps to 0x1E.
uint16_t Bios::advance(uint16_t p) const {
  p = static_cast<uint16_t>(p + 2);
  return p >= mem_.word(kKeyBufferEndPtr) ? mem_.word(kKeyBufferStartPtr) : p;
}

bool Bios::key_waiting(uint8_t& ch, uint8_t& scan_code) const {
  uint16_t head = mem_.word(kKeyHead);
  if (head == mem_.word(kKeyTail)) return false;
  ch = mem_.byte(kData + head);
  scan_code = mem_.byte(kData + head + 1);
  return true;
}

bool Bios::read_key(uint8_t& ch, uint8_t& scan_code) {
  if (!key_waiting(ch, scan_code)) return false;
  mem_.set_word(kKeyHead, advance(mem_.word(kKeyHead)));
  return true;
}

bool Bios::store_key(uint8_t ch, uint8_t scan_code) {
  uint16_t tail = mem_.word(kKeyTail);
  uint16_t next = advance(tail);
  // With head 0x1E and tail 0x3C the next slot wraps to 0x1E, so a sixteenth key is refused.
  // Storing it would make head equal tail, which means empty.
  if (next == mem_.word(kKeyHead)) return false;  // full: the real one beeps
  mem_.set_byte(kData + tail, ch);
  mem_.set_byte(kData + tail + 1, scan_code);
  mem_.set_word(kKeyTail, next);
  return true;
}

unsigned Bios::keys_waiting() const {
  unsigned slots = (mem_.word(kKeyBufferEndPtr) - mem_.word(kKeyBufferStartPtr)) / 2u;
  // Adding the buffer's size first keeps the difference from going below zero once the tail has
  // wrapped: head 0x3A and tail 0x20 give (32 + 32 - 58) % 32 / 2 = 3 keys.
  return (mem_.word(kKeyTail) + 2u * slots - mem_.word(kKeyHead)) % (2u * slots) / 2u;
}

unsigned Bios::key_buffer_free() const {
  unsigned slots = (mem_.word(kKeyBufferEndPtr) - mem_.word(kKeyBufferStartPtr)) / 2u;
  return slots - 1 - keys_waiting();
}

void Bios::flush_keys() {
  mem_.set_word(kKeyHead, mem_.word(kKeyTail));
}

void Bios::keyboard_interrupt() {
  uint8_t code = kbd_.data_port();
  if (code & scan::Release) return;  // releases only change shift flags, which the host keeps
  uint8_t flags = mem_.byte(kShiftFlags);
  bool ctrl = flags & shift::Ctrl;
  // This test must come before the switch, which drops Scroll Lock.
  if (ctrl && code == scan::ScrollLock) {  // Ctrl-Break: the buffer empties, then a 0000 key
    flush_keys();
    store_key(0, 0);
    return;
  }
  switch (code) {
    case scan::Ctrl:
    case scan::LeftShift:
    case scan::RightShift:
    case scan::Alt:
    case scan::CapsLock:
    case scan::NumLock:
    case scan::ScrollLock:
      return;  // shift and lock keys store nothing (Ctrl-NumLock, the pause, included)
    default:
      break;
  }
  uint8_t ch = kbd_.current().ch;
  store_key(ch, stored_scan_code(code, flags, ch));
}

// The scan code the BIOS stores: the function keys and a few others get codes of their own
// with Shift, Ctrl and Alt, and Alt keys store no character.
uint8_t Bios::stored_scan_code(uint8_t code, uint8_t flags, uint8_t& ch) {
  const bool alt = flags & shift::Alt, ctrl = flags & shift::Ctrl;
  const bool shifted = flags & (shift::LeftShift | shift::RightShift);
  // Alt wins over Ctrl, and Ctrl over Shift: F3 with Ctrl and Shift held gives CtrlF1 + 2.
  if (code >= scan::F1 && code <= scan::F10) {
    ch = 0;
    uint8_t i = static_cast<uint8_t>(code - scan::F1);
    if (alt) return static_cast<uint8_t>(scan::AltF1 + i);
    if (ctrl) return static_cast<uint8_t>(scan::CtrlF1 + i);
    if (shifted) return static_cast<uint8_t>(scan::ShiftF1 + i);
    return code;
  }
  if (alt) {
    ch = 0;
    // The number row moves to 0x78-0x83, so code 0x05 becomes 0x7B.
    if (code >= 0x02 && code <= 0x0D) return static_cast<uint8_t>(0x78 + code - 0x02);
    return code;
  }
  if (ctrl) {
    switch (code) {
      case scan::Left:
        return scan::CtrlLeft;
      case scan::Right:
        return scan::CtrlRight;
      case scan::End:
        return scan::CtrlEnd;
      case scan::PgDn:
        return scan::CtrlPgDn;
      case scan::Home:
        return scan::CtrlHome;
      case scan::PgUp:
        return 0x84;
      default:
        break;
    }
  }
  return code;
}

void Bios::timer_interrupt() {
  uint32_t ticks = mem_.dword(kTickCount);
  // The comparison also catches a count that was written beyond a day's worth. The flag is set
  // here and left for others to clear.
  if (++ticks >= kTicksPerDay) {
    ticks = 0;
    mem_.set_byte(kMidnight, 1);
  }
  mem_.set_word(kTickCount, static_cast<uint16_t>(ticks));
  mem_.set_word(kTickCount + 2, static_cast<uint16_t>(ticks >> 16));
  // Raised after the count is stored, so a hook that reads it finds the new tick.
  irq_.raise(vec::TimerTick);
}

}  // namespace tarvic::platform
