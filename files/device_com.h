// The serial ports as files (COM1:, COM2:): what the rest of the interpreter asks of them
// beside their DeviceOps.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

// WIDTH "COMn:",w: the port's width, which the next OPEN of the port takes.
void com_set_port_width(Interp& in, uint8_t device, uint8_t width);

// The COM trap source, at every event poll: a port with an open file signals its trap when a
// character was pushed back or more bytes wait than at the last poll.
void com_trap_poll(Interp& in);

// The machine layer's view of the core for the serial driver: the queues' places, the buffer
// size, and the keyboard look while it waits. Set once at start-up.
void com_startup(Interp& in);

}  // namespace tarvic
