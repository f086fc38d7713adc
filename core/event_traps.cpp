/*
 * Turns keyboard, communications, timer, joystick and music events into GOSUBs taken between
 * statements. event_poll collects events and marks their table entries pending; a later
 * between_statements lets trap_dispatch enter the handler, and trap_return re-arms the entry
 * afterwards. The state operations keep TrapPendingCount equal to the number of live entries, so a
 * state byte must not be changed without them.
 */
#include "core/event_traps.h"

#include "console/console_output.h"
#include "console/play.h"
#include "core/control_flow.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/joystick_functions.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "files/device_com.h"
#include "machine/machine_layer.h"

namespace tarvic {

namespace {

// Writes the state byte alone; the caller must adjust TrapPendingCount whenever the entry enters
// or leaves state 5.
void set_state(Interp& in, uint8_t e, uint8_t s) {
  in.ws.set_byte(trap_entry_address(e), s);
}

// A new state 5 is counted, and the loop must look at the next statement.
void count_up(Interp& in) {
  ++in.TrapPendingCount;
  in.layer.look_soon();
}

bool in_program(const Interp& in) {
  return in.CurrentLine < kStartupLine;
}

}  // namespace

void break_key(Interp& in) {
  // Drops whatever the interrupted statement had pushed, back to the level between_statements
  // recorded.
  in.SP = in.StatementStackBase;
  music_stop(in);
  console_write(in, "^C");
  request_stop(in, StopKind::Break);
}

bool keyboard_can_deliver(const Interp& in) {
  uint8_t ch = 0, scan_code = 0;
  return in.machine.host_poll || !in.machine.keyboard.empty() ||
         in.machine.bios.key_waiting(ch, scan_code);
}

namespace {

// A pause holds everything until the next key ends it; trapped keys are remembered meanwhile.
void pause(Interp& in) {
  machine::MachineLayer& m = in.layer;
  // The second condition ends the pause when no key can arrive any more, which would otherwise
  // wait forever.
  while (m.keys.pause_state && keyboard_can_deliver(in)) {
    platform::idle_wait(in.machine);
    int r = machine::key_trap_request(m, machine::keyreq::Poll);
    if (r >= 1 && r <= 20) trap_event(in, static_cast<uint8_t>(r - 1));
  }
  m.keys.pause_state = 0;
}

}  // namespace

// The keyboard events first, then each source in turn. Returns false after a break.
bool event_poll(Interp& in) {
  machine::MachineLayer& m = in.layer;
  // Cleared before polling, so attention raised during the poll survives and brings another look
  // at the next statement.
  m.attention = 0;
  for (;;) {
    int r = machine::key_trap_request(m, machine::keyreq::Poll);
    if (r == machine::keyreq::None) break;
    if (r == machine::keyreq::Break) {
      break_key(in);
      return false;
    }
    if (r == machine::keyreq::Pause)
      pause(in);
    else if (r == machine::keyreq::PrtSc)
      in.PrinterEcho = !in.PrinterEcho;
    else if (r >= 1 && r <= 20)
      trap_event(in, static_cast<uint8_t>(r - 1));
  }
  com_trap_poll(in);
  if (m.tick.installed && machine::timer_request(m, machine::timerreq::Poll) == -1)
    trap_event(in, trap::Timer);
  strig_event_poll(in);
  if (m.sound.play_event) {  // the note player's PLAY event (threshold reached)
    m.sound.play_event = false;
    trap_event(in, trap::Play);
  }
  return true;
}

uint16_t trap_entry_address(uint8_t e) {
  return static_cast<uint16_t>(fixed::kEventTraps + 3 * e);
}
uint8_t trap_state(const Interp& in, uint8_t e) {
  return in.ws.byte(trap_entry_address(e));
}
uint16_t trap_handler(const Interp& in, uint8_t e) {
  return in.ws.word(static_cast<uint16_t>(trap_entry_address(e) + 1));
}

void trap_on(Interp& in, uint8_t e) {
  uint8_t old = trap_state(in, e);
  // Keeps a remembered event but drops Stopped: 7 becomes 5 and is counted, while 5 stays 5 and is
  // not counted twice.
  uint8_t s = static_cast<uint8_t>((old & trap::Pending) | trap::On);
  set_state(in, e, s);
  if (s != old && s == trap::Live) count_up(in);
}

void trap_off(Interp& in, uint8_t e) {
  // Turning a trap off also forgets its pending event, so a live entry leaves the count first; the
  // handler address stays.
  if (trap_state(in, e) == trap::Live) --in.TrapPendingCount;
  set_state(in, e, 0);
}

void trap_stop(Interp& in, uint8_t e) {
  uint8_t old = trap_state(in, e);
  if (old == trap::Live) --in.TrapPendingCount;
  set_state(in, e, old | trap::Stopped);
}

// Unlike trap_on, this does not set On: 7 becomes 5, 3 becomes 1, and 2 becomes 0.
void trap_rearm(Interp& in, uint8_t e) {
  uint8_t old = trap_state(in, e);
  uint8_t s = old & static_cast<uint8_t>(~trap::Stopped);
  set_state(in, e, s);
  if (s != old && s == trap::Live) count_up(in);
}

void trap_signal(Interp& in, uint8_t e) {
  uint8_t old = trap_state(in, e);
  // Events do not queue: a second one before dispatch merges with the first. On a stopped entry, 3
  // becomes 7, remembered but not counted until re-armed.
  if (!(old & trap::On) || (old & trap::Pending)) return;
  uint8_t s = old | trap::Pending;
  set_state(in, e, s);
  if (s == trap::Live) count_up(in);
}

void trap_take_pending(Interp& in, uint8_t e) {
  uint8_t old = trap_state(in, e);
  if (old == trap::Live) --in.TrapPendingCount;
  set_state(in, e, old & static_cast<uint8_t>(~trap::Pending));
}

void trap_reset_all(Interp& in) {
  in.ws.fill(fixed::kEventTraps, 0, fixed::kEventTrapSize);
  in.TrapPendingCount = 0;
}

void set_trap_handler(Interp& in, uint8_t e, uint16_t record) {
  in.ws.set_word(static_cast<uint16_t>(trap_entry_address(e) + 1), record);
}

void trap_event(Interp& in, uint8_t e) {
  if (in.CurrentLine == kDirectLine || !(trap_state(in, e) & trap::On)) return;
  trap_signal(in, e);
}

void trap_dispatch(Interp& in) {
  // Pending entries stay live and counted here, so they are dispatched once the error handler has
  // ended.
  if (in.InErrorHandler || !in_program(in)) return;
  // The lowest entry wins when several are live, so keys go before the timer. A live entry without
  // a handler is passed over and stays pending.
  for (uint8_t e = 0; e < trap::Count; ++e) {
    if (trap_state(in, e) != trap::Live || trap_handler(in, e) == 0) continue;
    trap_take_pending(in, e);
    // The state goes 5, 1, 3, so the handler cannot be interrupted by its own event; a new one
    // makes it 7, which RETURN turns back into 5.
    trap_stop(in, e);
    gosub_to(in, trap_handler(in, e), trap_entry_address(e));
    return;  // one trap per statement boundary
  }
}

void trap_return(Interp& in, uint16_t entry_address) {
  // Rejects the 0 of a plain GOSUB and anything else outside the table.
  if (entry_address < fixed::kEventTraps || entry_address >= fixed::kFileBlocks) return;
  uint8_t e = static_cast<uint8_t>((entry_address - fixed::kEventTraps) / 3);
  // If the handler turned its own trap off, On is clear and RETURN leaves it off.
  if (trap_state(in, e) & trap::On) trap_rearm(in, e);
}

void between_statements(Interp& in) {
  machine::MachineLayer& m = in.layer;
  m.count_looked();
  if (m.pacer.on()) m.pacer.pace(m.statements_counted);
  // Must come before the two saves below: they have to record the stack with the GOSUB frame on it
  // and the handler's position, or error recovery would cut that frame away.
  if (in.TrapPendingCount) trap_dispatch(in);
  in.StatementStackBase = in.SP;
  in.StatementStart = in.TextPtr;
  in.machine.clock.count_statements(1);  // the look runs every statement on the virtual clock
  platform::service_interrupts(in.machine);
  // Dispatch has already run, so an event found here waits for the next look, which is then armed
  // for the very next statement.
  if (m.attention && !event_poll(in)) {
    m.arm_look(1);  // stopped: the first statement after CONT looks again
    return;
  }
  m.arm_look(in.TrapPendingCount || m.attention ? 1 : m.look_interval());
}

void key_trapping_running(Interp& in, bool running) {
  machine::key_trap_request(in.layer,
                            running ? machine::keyreq::TrappingOn : machine::keyreq::TrappingOff);
}

void clear_event_traps(Interp& in) {
  trap_reset_all(in);
  for (int k = 20; k >= 1; --k) machine::key_trap_request(in.layer, machine::keyreq::KeyOff, k);
  if (in.layer.tick.installed) {
    machine::timer_request(in.layer, machine::timerreq::SetInterval, 0);
    machine::timer_request(in.layer, machine::timerreq::Off);
  }
}

}  // namespace tarvic
