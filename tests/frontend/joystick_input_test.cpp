// The window's mouse and sticks as the game port's joysticks: positions from the host's
// ranges, the mouse as joystick A with its buttons, and STICK reading what the mouse set.
#include "frontend/joystick_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "machine/joystick.h"
#include "machine/machine_layer.h"
#include "platform/machine.h"

namespace tarvic::frontend {
namespace {

TEST(JoystickPositions, HostRangesMapOntoOneToTwoHundred) {
  struct Case {
    int16_t value;
    uint8_t position;
  };
  for (Case c : {Case{-32768, 1}, Case{0, 100}, Case{32767, 200}})
    EXPECT_EQ(stick_position(c.value), c.position) << c.value;
  EXPECT_EQ(mouse_position(0, 640), 1);
  EXPECT_EQ(mouse_position(639, 640), 200);
  EXPECT_EQ(mouse_position(-5, 640), 1);  // outside the window: held at the edge
  EXPECT_EQ(mouse_position(900, 640), 200);
}

class MouseJoystick : public testing::Test {
 protected:
  platform::Machine hw;
  machine::MachineLayer layer{hw};
  JoystickInput input{hw.game_port, JoystickSource::Mouse, [](uint32_t) {
                        return std::pair{640, 400};
                      }};
  void move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    input.handle(e);
  }
  void button(uint8_t which, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    input.handle(e);
  }
};

TEST_F(MouseJoystick, TheMouseIsJoystickA) {
  EXPECT_TRUE(hw.game_port.joystick(0).attached);
  EXPECT_FALSE(hw.game_port.joystick(1).attached);
  move(639, 0);
  machine::read_axes(layer);
  EXPECT_EQ(layer.stick_axes[1], 1);    // A-Y dropped first
  EXPECT_EQ(layer.stick_axes[0], 201);  // A-X second, one read later
  button(SDL_BUTTON_RIGHT, true);
  EXPECT_TRUE(machine::button_down(layer, 2));  // A2
  EXPECT_FALSE(machine::button_down(layer, 0));
  button(SDL_BUTTON_RIGHT, false);
  EXPECT_FALSE(machine::button_down(layer, 2));
}

TEST(NoJoystick, NoneLeavesThePortEmpty) {
  platform::Machine hw;
  JoystickInput input{hw.game_port, JoystickSource::None};
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  input.handle(e);
  EXPECT_FALSE(hw.game_port.joystick(0).attached);
  EXPECT_EQ(hw.ports.in8(0x201), 0xFF);
}

}  // namespace
}  // namespace tarvic::frontend
