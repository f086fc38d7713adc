// The joystick's side of the machine layer: STICK's reading of the four axes through the game
// port's one-shots, and the buttons as the port shows them now. The buttons' latches are the
// tick hook's (timer_hook.cpp).
#pragma once
#include <cstdint>

#include "machine/machine_layer.h"

namespace tarvic::machine {

inline constexpr uint16_t kGamePort = 0x201;
inline constexpr unsigned kAxisReads = 257;

// A fresh reading of all four axes into m.stick_axes: the port is written, then read until
// every axis bit has dropped or 257 reads were made. An axis whose bit dropped at the j-th
// distinct drop, seen at read k, gets (k - 2 + j) mod 256; one that never dropped keeps its
// value.
void read_axes(MachineLayer& m);
// Button index b (0 A1, 1 B1, 2 A2, 3 B2) is down now.
bool button_down(MachineLayer& m, unsigned b);

}  // namespace tarvic::machine
