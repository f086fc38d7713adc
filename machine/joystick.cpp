/*
 * Samples the game port for stick positions and button state. Both entry points install the tick
 * hook first, and a button is down when its bit reads 0.
 */
#include "machine/joystick.h"

namespace tarvic::machine {

void read_axes(MachineLayer& m) {
  install_tick_hook(m);
  platform::PortBus& port = m.hw.ports;
  port.out8(kGamePort, 0);  // starts the one-shots
  uint8_t previous = 0x0F;
  unsigned drops = 0;
  for (unsigned k = 1; k <= kAxisReads && previous != 0; ++k) {
    uint8_t bits = port.in8(kGamePort) & 0x0F;
    if (uint8_t dropped = previous & static_cast<uint8_t>(~bits)) {
      ++drops;
      for (unsigned a = 0; a < 4; ++a) {
        // A first drop at read 10 stores 9; a second at read 20 stores 20.
        if (dropped & (1u << a)) m.stick_axes[a] = static_cast<uint8_t>(k - 2 + drops);
      }
    }
    previous = bits;
  }
}

bool button_down(MachineLayer& m, unsigned b) {
  install_tick_hook(m);
  return (m.hw.ports.in8(kGamePort) & m.tick.latches[b & 3].mask) == 0;
}

}  // namespace tarvic::machine
