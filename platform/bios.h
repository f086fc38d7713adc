// The BIOS of the stand-in machine: its data area at 0040:0000 and the services the
// interpreter calls. The keyboard buffer is the BIOS's own: 16 words at 0040:001E..003D between
// the head and tail pointers at 0040:001A/001C, each a character and a scan code, holding at
// most 15 keys (one slot stays free to tell full from empty). The shift flags are at
// 0040:0017, the tick count since midnight at 0040:006C with the midnight flag at 0040:0070.
#pragma once
#include <cstdint>

#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/memory.h"

namespace tarvic::platform {

class Bios {
 public:
  static constexpr uint16_t kSegment = 0xF000;  // where the BIOS's own routines live
  static constexpr uint32_t kData = 0x400;
  static constexpr uint32_t kEquipment = kData + 0x10;
  static constexpr uint32_t kShiftFlags = kData + 0x17;
  static constexpr uint32_t kKeyHead = kData + 0x1A, kKeyTail = kData + 0x1C;
  static constexpr uint16_t kKeyBufferStart = 0x1E, kKeyBufferEnd = 0x3E;  // offsets in 0040
  static constexpr uint32_t kKeyBufferStartPtr = kData + 0x80, kKeyBufferEndPtr = kData + 0x82;
  static constexpr uint32_t kTickCount = kData + 0x6C, kMidnight = kData + 0x70;
  static constexpr uint32_t kTicksPerDay = 0x1800B0;
  static constexpr unsigned kKeyBufferKeys = 15;

  Bios(Memory& mem, Interrupts& irq, Keyboard& kbd);
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  // INT 16h function 1: the next key without taking it; false when the buffer is empty.
  bool key_waiting(uint8_t& ch, uint8_t& scan_code) const;
  // INT 16h function 0 (the waiting is the caller's): takes the next key.
  bool read_key(uint8_t& ch, uint8_t& scan_code);
  // The buffer store of the keyboard interrupt; false (the key is lost) when it is full.
  bool store_key(uint8_t ch, uint8_t scan_code);
  unsigned key_buffer_free() const;
  unsigned keys_waiting() const;
  void flush_keys();

 private:
  uint16_t advance(uint16_t p) const;
  static uint8_t stored_scan_code(uint8_t code, uint8_t flags, uint8_t& ch);
  void keyboard_interrupt();  // INT 09h
  void timer_interrupt();     // INT 08h

  Memory& mem_;
  Interrupts& irq_;
  Keyboard& kbd_;
};

}  // namespace tarvic::platform
