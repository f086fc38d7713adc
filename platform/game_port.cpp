/*
 * Keeps a snapshot of each joystick and answers port reads from it: a write copies the positions
 * into four counters, and each read uses up one count per running axis along with the latched
 * presses.
 */
#include "platform/game_port.h"

namespace tarvic::platform {

namespace {

// Button bits in port order: A1, A2, B1, B2.
bool button(const JoystickState& s, unsigned b) {
  return b == 0 ? s.button1 : s.button2;
}

}  // namespace

void GamePort::set_joystick(unsigned j, const JoystickState& s) {
  j &= 1;
  for (unsigned b = 0; b < 2; ++b) {
    // The latch needs the old state to see a button go down, so the new state is stored only after
    // this loop.
    if (s.attached && button(s, b) && !button(sticks_[j], b)) unseen_press_[2 * j + b] = true;
  }
  sticks_[j] = s;
}

void GamePort::out(uint16_t, uint8_t) {
  for (unsigned a = 0; a < 4; ++a) {
    const JoystickState& s = sticks_[a / 2];
    one_shot_[a] = (a & 1) ? s.y : s.x;
  }
  fired_ = true;
}

uint8_t GamePort::in(uint16_t) {
  uint8_t v = 0;
  for (unsigned a = 0; a < 4; ++a) {
    const JoystickState& s = sticks_[a / 2];
    bool high = !s.attached;  // an open input never times out
    // With x = 2 at the write, the axis bit reads 1, 1 and then 0.
    if (s.attached && fired_ && one_shot_[a] > 0) {
      --one_shot_[a];
      high = true;
    }
    if (high) v |= static_cast<uint8_t>(1u << a);
  }
  for (unsigned b = 0; b < 4; ++b) {
    const JoystickState& s = sticks_[b / 2];
    bool pressed = s.attached && (button(s, b & 1) || unseen_press_[b]);
    unseen_press_[b] = false;
    if (!pressed) v |= static_cast<uint8_t>(0x10u << b);
  }
  return v;
}

}  // namespace tarvic::platform
