// Event trapping: the 28-entry EventTrap table in the Workspace, its state operations, the
// dispatcher that turns a pending event into a GOSUB between statements, and the per-statement
// look at the machine layer (the keyboard events, then each trap source).
//
// An entry is 3 bytes: a state byte (bit 0 on, bit 1 stopped, bit 2 pending) and the address
// of the handler's LineRecord (0 = none). TrapPendingCount is the number of entries in state 5
// (on, not stopped, pending): the only trapping value looked at on every statement.
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

namespace trap {
inline constexpr uint8_t Key1 = 0, Com1 = 20, Strig0 = 22, Timer = 26, Play = 27, Count = 28;
inline constexpr uint8_t On = 0x01, Stopped = 0x02, Pending = 0x04;
inline constexpr uint8_t Live = On | Pending;  // state 5: dispatched at the next statement
}  // namespace trap

uint16_t trap_entry_address(uint8_t e);
uint8_t trap_state(const Interp& in, uint8_t e);
uint16_t trap_handler(const Interp& in, uint8_t e);

void trap_on(Interp& in, uint8_t e);
void trap_off(Interp& in, uint8_t e);
void trap_stop(Interp& in, uint8_t e);
void trap_rearm(Interp& in, uint8_t e);
void trap_signal(Interp& in, uint8_t e);
void trap_take_pending(Interp& in, uint8_t e);
void trap_reset_all(Interp& in);
void set_trap_handler(Interp& in, uint8_t e, uint16_t record);

// What the sources call: ignores events in direct mode and for entries that are not on.
void trap_event(Interp& in, uint8_t e);

// At the top of a statement while TrapPendingCount is not 0: may turn this point into a GOSUB.
void trap_dispatch(Interp& in);

// RETURN from a GOSUB frame whose trap-entry field is `entry_address` (0 for a plain GOSUB):
// the entry is re-armed when it is still on.
void trap_return(Interp& in, uint16_t entry_address);

// The statement loop's look between statements (its steps 2 to 4), run when the machine
// layer's look countdown runs out: the dispatcher, the statement's start, then the interrupts
// and, when the machine layer has raised its attention flag, the event poll. A break from the
// keyboard asks the loop to stop.
void between_statements(Interp& in);

// The look at the keyboard events (Ctrl-Break, pause, Ctrl-PrtSc, trapped keys), then each
// trap source, as between statements; statements that wait (WAIT) run it too. False after a
// break, which has asked the statement loop to stop.
bool event_poll(Interp& in);
// The break key's stop: the statement's stack level, "^C", and the loop asked to stop.
void break_key(Interp& in);
// Whether a key can still arrive: the front end looks at its host input, or keys are queued.
bool keyboard_can_deliver(const Interp& in);

// The key-trap layer's notice that a program runs (key trapping on) or stopped (off).
void key_trapping_running(Interp& in, bool running);

// The part of the clear that belongs to trapping: every trap off without handler, key trapping
// off for keys 20 down to 1, the ON TIMER interval reset.
void clear_event_traps(Interp& in);

}  // namespace tarvic
