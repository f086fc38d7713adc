/*
 * Finds host routines by the far address a vector holds and runs the machine's pending work
 * through them. One servicing round takes host input, due timer ticks, sound, queued keys and
 * serial traffic, in that order; idle_wait lets time pass first and then makes the same round.
 */
#include "platform/interrupts.h"

#include "platform/machine.h"

namespace tarvic::platform {

uint32_t Interrupts::add_routine(uint16_t segment, Routine r) {
  uint16_t offset = 0x0100;
  for (const Entry& e : routines_) {
    // The last entry of the segment decides: its first routine gets offset 0100h, the next 0110h.
    if (e.address >> 16 == segment) offset = static_cast<uint16_t>((e.address & 0xFFFF) + 0x10);
  }
  uint32_t address = far_address(segment, offset);
  routines_.push_back({address, std::move(r)});
  return address;
}

uint32_t Interrupts::vector(uint8_t n) const {
  uint32_t at = uint32_t{n} * 4;
  return mem_.dword(at);
}

void Interrupts::set_vector(uint8_t n, uint32_t address) {
  uint32_t at = uint32_t{n} * 4;
  mem_.set_dword(at, address);
}

void Interrupts::call(uint32_t address) {
  for (const Entry& e : routines_) {
    if (e.address == address) {
      e.routine();
      return;
    }
  }
}

void service_interrupts(Machine& m) {
  if (m.host_poll) m.host_poll();
  while (m.clock.begin_due_interrupt()) {
    m.interrupts.raise(vec::Timer);
    m.clock.end_interrupt();
  }
  pump_sound(m);
  while (!m.keyboard.empty() && m.bios.key_buffer_free() > 0) {
    // The key must become current before the raise, and taking it off the queue here lets the loop
    // end even if the handler stores nothing.
    m.keyboard.begin_delivery();
    m.memory.set_byte(Bios::kShiftFlags, m.keyboard.current().shift);
    m.interrupts.raise(vec::Keyboard);
  }
  service_serial(m);
}

void service_serial(Machine& m) {
  if (!m.com[0] && !m.com[1]) return;
  // A few rounds, so that a handler that sends the next byte from its queue sees it go.
  for (int round = 0; round < 8; ++round) {
    for (auto& uart : m.com)
      if (uart) uart->service();
    // Taken before the delivery: the rounds stop early only if the command port then reads 0 and
    // in_service() has not changed.
    uint8_t before = m.pic.in_service();
    m.pic.deliver(m.interrupts);
    if (m.pic.in(Pic::kCommand) == 0 && m.pic.in_service() == before) break;
  }
}

void pump_sound(Machine& m) {
  const uint64_t now = m.clock.machine_time();
  if (!m.audio_out) {
    m.synth.skip(now);
    return;
  }
  m.audio_buffer.clear();
  m.synth.render(now, m.audio_buffer);
  if (!m.audio_buffer.empty()) m.audio_out(m.audio_buffer);
}

void idle_wait(Machine& m) {
  if (m.host_idle && !m.clock.is_virtual()) {
    m.host_idle(m.clock.next_tick_time());
  } else {
    m.clock.idle();
  }
  service_interrupts(m);
}

}  // namespace tarvic::platform
