// The machine layer's interrupt handlers, installed on the stand-in machine's vectors.
#pragma once

namespace tarvic::machine {
class MachineLayer;
void keyboard_interrupt(MachineLayer& m);  // INT 09h while key trapping is installed
void tick_interrupt(MachineLayer& m);      // INT 1Ch once the tick hook is installed
}  // namespace tarvic::machine
