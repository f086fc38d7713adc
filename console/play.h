// PLAY and its music language, PLAY(n), PLAY ON/OFF/STOP, and the reset of the music.
//
// PLAY feeds the voices' strings to the note queues in passes: each voice runs commands until
// its strings are used up or its queue is full; a command that finds the queue full is put
// back and runs again in a later pass, while the player plays. In the generator mode a PLAY
// first queues a marker on each tone voice, so that its voices start together.
#pragma once

#include "values/function_table.h"

namespace tarvic {
struct Interp;

void stmt_play(Interp& in);  // PLAY strings, or PLAY ON/OFF/STOP
Value fn_play(Interp& in, FnArgs& args);

// Sound start-up: the note queues in the Workspace and the generator's registers.
void sound_startup(Interp& in);
// RUN, CLEAR, NEW, Ctrl-Break, SHELL and the end: the PLAY state reset and all sound stopped.
void music_reset(Interp& in);
// Ctrl-Break, SHELL and the end: all sound stopped, the PLAY state kept.
void music_stop(Interp& in);

}  // namespace tarvic
