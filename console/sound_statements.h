// The sound statements: SOUND, SOUND ON/OFF, BEEP, BEEP ON/OFF, NOISE, and the console's beep
// (character 7), all through sound_request. The notes go into the queues; the statements do
// not wait for them to end.
#pragma once
#include <cstdint>

#include "machine/machine_ops.h"

namespace tarvic {
struct Interp;

void stmt_sound(Interp& in);
void stmt_beep(Interp& in);
void stmt_noise(Interp& in);
// Character 7 on the console: the beep.
void console_beep(Interp& in);

// sound_request through MachineOps entry 34.
machine::SoundResult sound_call(Interp& in, int code, uint8_t voice = 0, uint16_t a = 0,
                                uint16_t b = 0, uint16_t c = 0);
bool sound_busy(Interp& in);
// One wait for the player (the machine's time moves on, the keyboard is looked at); false
// when Ctrl-Break ended it.
bool sound_wait(Interp& in);

}  // namespace tarvic
