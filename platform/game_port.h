// The game port at 0x201: two joysticks of two axes and two buttons each. A write starts the
// four one-shots; each axis bit (0 A-X, 1 A-Y, 2 B-X, 3 B-Y) then reads 1 for as many reads of
// the port as the axis's position (0-255) and 0 after, so that a program counting reads until
// the bit drops measures the position. Bits 4-7 are the buttons (4 A1, 5 A2, 6 B1, 7 B2), 0
// while pressed. A joystick that is not attached leaves all its bits at 1.
//
// The host side (a window's joysticks, game controllers or mouse; a test) sets each joystick's
// state. A press is seen by at least one read of the port even when it was released before.
#pragma once
#include <array>
#include <cstdint>

#include "platform/port_bus.h"

namespace tarvic::platform {

struct JoystickState {
  bool attached = false;
  uint8_t x = 0, y = 0;  // positions, 0-255
  bool button1 = false, button2 = false;
};

class GamePort : public PortDevice {
 public:
  static constexpr uint16_t kPort = 0x201;
  // The positions a host maps its axes onto: full left/up to full right/down.
  static constexpr uint8_t kLowest = 1, kCentre = 100, kHighest = 200;

  explicit GamePort(PortBus& bus) { bus.attach(kPort, kPort, *this); }

  void set_joystick(unsigned j, const JoystickState& s);
  const JoystickState& joystick(unsigned j) const { return sticks_[j & 1]; }

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

 private:
  std::array<JoystickState, 2> sticks_{};
  std::array<uint16_t, 4> one_shot_{};  // reads left with the axis bit at 1
  bool fired_ = false;                  // a write has started the one-shots
  std::array<bool, 4> unseen_press_{};  // buttons 4-7: pressed since the last read
};

}  // namespace tarvic::platform
