// The functions of the joystick and the light pen: STICK(n), STRIG(n) and PEN(n), for the
// evaluator's function table. (STRIG(n) ON/OFF/STOP and ON STRIG are in trap_statements.h.)
#pragma once

#include "values/value.h"

namespace tarvic {
struct Interp;
struct FnArgs;

Value fn_stick(Interp& in, FnArgs& a);  // n 0-3: a fresh reading, axis n
Value fn_strig(Interp& in, FnArgs& a);  // n 0-7: even, pressed since the last look; odd, down
Value fn_pen(Interp& in, FnArgs& a);    // no light pen: Device Unavailable

// The event poll's look at the buttons whose traps are on: a latched press raises the event.
void strig_event_poll(Interp& in);

}  // namespace tarvic
