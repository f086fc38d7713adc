// The statements of event trapping and of the clock: KEY(n), COM(n), STRIG(n), TIMER, PLAY and
// PEN followed by ON, OFF or STOP; ON source GOSUB; DATE$ = and TIME$ =; MOTOR. And the values
// of the functions TIMER, DATE$ and TIME$, for the evaluator's function table.
#pragma once
#include <array>
#include <cstdint>

#include "values/number.h"
#include "values/value.h"

namespace tarvic {
struct Interp;

// KEY(n) ON/OFF/STOP, entered with TextPtr on the "(" after KEY. (The other KEY forms belong to
// the screen statements; their stmt_key hands over to key_trap_statement when "(" follows.)
void key_trap_statement(Interp& in);
void stmt_com(Interp& in);
void stmt_strig(Interp& in);
void stmt_timer(Interp& in);
void stmt_play_trap(Interp& in);  // PLAY ON/OFF/STOP
void stmt_pen(Interp& in);
void stmt_motor(Interp& in);
void stmt_date(Interp& in);  // DATE$ = string
void stmt_time(Interp& in);  // TIME$ = string

// ON KEY(n)/COM(n)/STRIG(n)/TIMER(s)/PLAY(n)/PEN GOSUB line, entered with TextPtr on the word
// after ON. Returns false, reading nothing, when that word names no event source.
bool on_event_gosub(Interp& in);

// The functions: TIMER (seconds since midnight, single precision), DATE$ and TIME$.
Number timer_function(Interp& in);
std::array<char, 10> date_function(Interp& in);
std::array<char, 8> time_function(Interp& in);
// The same as bodies of the evaluator's function table (they read no arguments).
struct FnArgs;
Value fn_timer(Interp& in, FnArgs& a);
Value fn_date(Interp& in, FnArgs& a);
Value fn_time(Interp& in, FnArgs& a);

}  // namespace tarvic
