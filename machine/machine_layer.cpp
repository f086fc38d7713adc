/*
 * Registers the layer's interrupt routines and brackets their use. The constructor sets no vector;
 * machine_start must copy the current vectors before a hook replaces them, and machine_end puts
 * the tick and keyboard ones back from those copies.
 */
#include "machine/machine_layer.h"

#include "machine/hooks.h"
#include "machine/sound.h"

namespace tarvic::machine {

using platform::Bios;
namespace vec = platform::vec;

MachineLayer::MachineLayer(platform::Machine& m) : hw(m) {
  // The routines capture this, so the layer must outlive their use.
  keyboard_handler = hw.interrupts.add_routine(kCodeSegment, [this] { keyboard_interrupt(*this); });
  tick_handler = hw.interrupts.add_routine(kCodeSegment, [this] { tick_interrupt(*this); });
  sound.handler = hw.interrupts.add_routine(kCodeSegment, [this] { sound_player_tick(*this); });
}

void machine_start(MachineLayer& m) {
  if (m.started) return;
  auto& mem = m.hw.memory;
  auto& irq = m.hw.interrupts;
  m.startup_equipment = mem.word(Bios::kEquipment);
  m.startup_pic_mask = m.hw.ports.in8(platform::Pic::kMask);
  irq.set_vector(vec::SavedKeyboard, irq.vector(vec::Keyboard));
  irq.set_vector(vec::SavedTimer, irq.vector(vec::Timer));
  mem.set_dword(kSavedTickVector, irq.vector(vec::TimerTick));
  m.network = false;  // no network answers interrupt 2Ah on the stand-in
  m.started = true;
}

void machine_end(MachineLayer& m) {
  if (!m.started) return;
  auto& irq = m.hw.interrupts;
  irq.set_vector(vec::TimerTick, m.hw.memory.dword(kSavedTickVector));
  irq.set_vector(vec::Keyboard, irq.vector(vec::SavedKeyboard));
  // With these flags cleared, a later start saves the vectors afresh and the hooks can be
  // installed again.
  m.keys.hook_installed = false;
  m.tick.installed = false;
  m.started = false;
}

}  // namespace tarvic::machine
