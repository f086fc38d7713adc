// The timer-tick hook: ON TIMER's countdown in units of 18 ticks, and the joystick-button
// latches; and the timer requests of ON TIMER and TIMER ON/OFF.
#include "machine/hooks.h"
#include "machine/machine_layer.h"

namespace tarvic::machine {

namespace {

constexpr uint32_t k24Bits = 0xFFFFFF;

// The game port's button bits (port 0x201, 0 = pressed).
uint8_t game_port(MachineLayer& m) {
  return m.hw.ports.in8(0x201);
}

}  // namespace

// While the timer is on, each tick takes one from sub_counter and every 18th takes one from
// countdown: an interval of 5 fires after 90 ticks, then reloads.
void tick_interrupt(MachineLayer& m) {
  TickHook& h = m.tick;
  if (h.active && --h.sub_counter == 0) {
    h.sub_counter = TickHook::kTicksPerUnit;
    // An interval of 0 wraps to 0xFFFFFF here, so it fires only after 2^24 units.
    h.countdown = (h.countdown - 1) & k24Bits;
    if (h.countdown == 0) {
      h.fired = true;
      m.raise_attention();
      h.countdown = h.reload;
    }
  }
  for (TickHook::Latch& l : h.latches) {
    // The port is read only while the latch is empty, and a press stays recorded until
    // take_button_latch clears it.
    if (l.latched == 0 && (game_port(m) & l.mask) == 0) {
      l.latched = 0xFF;
      m.raise_attention();
    }
  }
  m.hw.interrupts.call(h.previous);
}

void install_tick_hook(MachineLayer& m) {
  if (m.tick.installed) return;
  machine_start(m);
  auto& irq = m.hw.interrupts;
  // The old vector must be saved before the new one goes in, or tick_interrupt would end by
  // calling itself.
  m.tick.previous = irq.vector(platform::vec::TimerTick);
  irq.set_vector(platform::vec::TimerTick, m.tick_handler);
  m.tick.installed = true;
}

int timer_request(MachineLayer& m, int code, uint32_t interval) {
  install_tick_hook(m);
  TickHook& h = m.tick;
  switch (code) {
    case timerreq::Poll:
      // An event that fired before TIMER OFF stays pending and is reported after the next On.
      if (h.fired && h.active) {
        h.fired = false;
        return -1;
      }
      return 0;
    case timerreq::SetInterval:
      h.countdown = h.reload = interval & k24Bits;
      return 0;
    case timerreq::On:
      h.countdown = h.reload;
      h.sub_counter = TickHook::kTicksPerUnit;
      h.active = true;
      return 0;
    case timerreq::Off:
      h.active = false;
      return 0;
    default:
      return 0;
  }
}

uint8_t take_button_latch(MachineLayer& m, unsigned i) {
  install_tick_hook(m);
  if (i >= m.tick.latches.size()) return 0;
  uint8_t v = m.tick.latches[i].latched;
  m.tick.latches[i].latched = 0;
  return v;
}

}  // namespace tarvic::machine
