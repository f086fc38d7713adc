#include "machine/machine_layer.h"

#include "machine/hooks.h"

namespace tarvic::machine {

using platform::Bios;
namespace vec = platform::vec;

namespace {

uint32_t read_dword(const platform::Memory& mem, uint32_t at) {
  return uint32_t{mem.byte(at)} | uint32_t{mem.byte(at + 1)} << 8 |
         uint32_t{mem.byte(at + 2)} << 16 | uint32_t{mem.byte(at + 3)} << 24;
}

void write_dword(platform::Memory& mem, uint32_t at, uint32_t v) {
  for (uint32_t i = 0; i < 4; ++i) mem.set_byte(at + i, static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

MachineLayer::MachineLayer(platform::Machine& m) : hw(m) {
  keyboard_handler = hw.interrupts.add_routine(kCodeSegment, [this] { keyboard_interrupt(*this); });
  tick_handler = hw.interrupts.add_routine(kCodeSegment, [this] { tick_interrupt(*this); });
}

void machine_start(MachineLayer& m) {
  if (m.started) return;
  auto& mem = m.hw.memory;
  auto& irq = m.hw.interrupts;
  m.startup_equipment =
      static_cast<uint16_t>(mem.byte(Bios::kEquipment) | mem.byte(Bios::kEquipment + 1) << 8);
  m.startup_pic_mask = 0;  // the stand-in's interrupt controller masks nothing
  irq.set_vector(vec::SavedKeyboard, irq.vector(vec::Keyboard));
  irq.set_vector(vec::SavedTimer, irq.vector(vec::Timer));
  write_dword(mem, kSavedTickVector, irq.vector(vec::TimerTick));
  m.network = false;  // no network answers interrupt 2Ah on the stand-in
  m.started = true;
}

void machine_end(MachineLayer& m) {
  if (!m.started) return;
  auto& irq = m.hw.interrupts;
  irq.set_vector(vec::TimerTick, read_dword(m.hw.memory, kSavedTickVector));
  irq.set_vector(vec::Keyboard, irq.vector(vec::SavedKeyboard));
  m.keys.hook_installed = false;
  m.tick.installed = false;
  m.started = false;
}

}  // namespace tarvic::machine
