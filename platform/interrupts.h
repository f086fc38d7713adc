// The interrupt vector table of the stand-in machine and the delivery of its hardware
// interrupts. Vectors are far addresses in the real table at 0000:0000 (four bytes each), so
// that copying, saving and restoring them works on the same bytes a program could PEEK; each
// address names a host routine registered here. Interrupts are delivered cooperatively on the
// interpreter's thread: `service` runs whatever the host clock and the front end have made due,
// at the points where the real machine would have noticed it (between statements, in waits).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/memory.h"

namespace tarvic::platform {

struct Machine;

// A far address as the vector table holds it: offset in the low word, segment in the high.
constexpr uint32_t far_address(uint16_t segment, uint16_t offset) {
  return (uint32_t{segment} << 16) | offset;
}

namespace vec {
inline constexpr uint8_t Timer = 0x08, Keyboard = 0x09, Com2 = 0x0B, Com1 = 0x0C,
                         KeyboardService = 0x16, TimerTick = 0x1C, SavedKeyboard = 0xEF,
                         SavedTimer = 0xF0;
}  // namespace vec

class Interrupts {
 public:
  using Routine = std::function<void()>;
  explicit Interrupts(Memory& mem) : mem_(mem) {}
  Interrupts(const Interrupts&) = delete;
  Interrupts& operator=(const Interrupts&) = delete;

  // Registers a routine at the next free address of a code segment; returns that address.
  uint32_t add_routine(uint16_t segment, Routine r);
  uint32_t vector(uint8_t n) const;
  void set_vector(uint8_t n, uint32_t address);
  // INT n: runs the routine vector n names. An address that names no routine is an IRET.
  void raise(uint8_t n) { call(vector(n)); }
  // A far call to an address (a handler chaining to the one it replaced).
  void call(uint32_t address);

 private:
  struct Entry {
    uint32_t address;
    Routine routine;
  };
  Memory& mem_;
  std::vector<Entry> routines_;
};

// Runs the front end's host poll, then every timer tick that is due (INT 08h each) and the
// keys the front end has queued (INT 09h each, while the BIOS buffer has room for them).
void service_interrupts(Machine& m);
// The serial ports' part of it: what they sent and received, and their interrupts.
void service_serial(Machine& m);

// Renders the sound up to the machine time now into `audio_out` (or lets the time pass
// unheard when nothing listens). Part of servicing the interrupts.
void pump_sound(Machine& m);

// A wait with nothing to do: the virtual clock moves on by one tick; the host clock sleeps
// until the next tick is due (at most one tick). Then services the interrupts.
void idle_wait(Machine& m);

}  // namespace tarvic::platform
