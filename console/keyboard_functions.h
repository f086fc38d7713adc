// The functions that read keys directly: INKEY$ (returns at once) and INPUT$(n) from the
// keyboard (waits for n keys, without echo and without editing).
#pragma once

#include "values/function_table.h"

namespace tarvic {

// The next byte of the keys for INPUT$ and KYBD: (waiting when `wait`): a two-byte code gives
// its high byte, then its low byte; the extended form gives 0, then its value. False when no
// key is waiting, or after the break key stopped the wait.
bool keyboard_key_byte(Interp& in, bool wait, uint8_t& byte);
// INKEY$ (0xDE): the next key: a character, or 0 and the key's PC scan code; "" when none is
// waiting.
Value fn_inkey(Interp& in, FnArgs& args);
// INPUT$ (the INPUT token, then "$"): INPUT$(n) with n from 1 to 255, else error 5.
Value fn_input_string(Interp& in, FnArgs& args);

}  // namespace tarvic
