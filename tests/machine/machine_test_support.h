// A stand-in machine with the machine layer on it, for the machine layer's tests.
#pragma once
#include <memory>

#include "machine/machine_layer.h"
#include "platform/interrupts.h"
#include "platform/machine.h"

namespace tarvic::machine::test {

struct Rig {
  std::unique_ptr<platform::Machine> hw = std::make_unique<platform::Machine>();
  std::unique_ptr<MachineLayer> m = std::make_unique<MachineLayer>(*hw);
  Rig() {
    hw->clock.set_virtual(true);
    machine_start(*m);
  }
  // A key arriving from the front end, delivered at once.
  void press(platform::HostKey k) {
    hw->keyboard.push(k);
    platform::service_interrupts(*hw);
  }
  void ticks(unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
      hw->clock.count_statements(platform::Clock::kStatementsPerTick);
      platform::service_interrupts(*hw);
    }
  }
};

}  // namespace tarvic::machine::test
