/*
 * Answers STICK, STRIG and PEN for the evaluator and turns latched button presses into trap
 * events. fn_strig and strig_event_poll draw on the same latches: while a button's trap is on,
 * fn_strig leaves the latch to the poll and answers from the trap's pending state.
 */
#include "core/joystick_functions.h"

#include "core/error.h"
#include "core/event_traps.h"
#include "core/interp.h"
#include "machine/joystick.h"
#include "values/eval_arith.h"
#include "values/function_table.h"

namespace tarvic {

namespace {

int16_t argument_in(Interp& in, const FnArgs& a, int16_t last) {
  int16_t n = value_to_int(in, a.value);
  if (n < 0 || n > last) raise_error(Err::IllegalFunctionCall);
  return n;
}

Value truth(bool b) {
  return int_value(b ? -1 : 0);
}

}  // namespace

Value fn_stick(Interp& in, FnArgs& a) {
  int16_t n = argument_in(in, a, 3);
  machine::read_axes(in.layer);
  return int_value(in.layer.stick_axes[n]);
}

Value fn_strig(Interp& in, FnArgs& a) {
  int16_t n = argument_in(in, a, 7);
  // Each button has two codes: n = 4 asks for a press of button 2, n = 5 whether it is down now.
  auto b = static_cast<unsigned>(n / 2);
  if (n & 1) return truth(machine::button_down(in.layer, b));
  auto e = static_cast<uint8_t>(trap::Strig0 + b);
  if (trap_state(in, e) & trap::On) {  // the trap owns the presses: its pending state answers
    bool pending = trap_state(in, e) & trap::Pending;
    trap_take_pending(in, e);
    return truth(pending);
  }
  return truth(machine::take_button_latch(in.layer, b) != 0);
}

Value fn_pen(Interp&, FnArgs&) {
  raise_error(Err::DeviceUnavailable);
}

void strig_event_poll(Interp& in) {
  if (!in.layer.tick.installed) return;
  for (unsigned b = 0; b < 4; ++b) {
    auto e = static_cast<uint8_t>(trap::Strig0 + b);
    // The trap test comes first: a button whose trap is not on keeps its latch for fn_strig.
    if ((trap_state(in, e) & trap::On) && machine::take_button_latch(in.layer, b))
      trap_event(in, e);
  }
}

}  // namespace tarvic
