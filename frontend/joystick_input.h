// The game port's host side in the window: SDL game controllers and joysticks (two at most)
// become joysticks A and B, and with `--joystick mouse` the mouse is joystick A (its position
// in the window as the axes, the left and right buttons as buttons 1 and 2), the first stick
// then being B. Without any, the port reads as no joystick attached. A host stick's range
// maps onto positions 1 (left, up) to 200 (right, down).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/game_port.h"

union SDL_Event;

namespace tarvic::frontend {

enum class JoystickSource { Sticks, Mouse, None };

// "sticks", "mouse" or "none".
std::optional<JoystickSource> parse_joystick_source(std::string_view name);

// A stick axis (-32768..32767) as a position.
uint8_t stick_position(int16_t value);
// A mouse coordinate within a window `extent` pixels wide or high as a position.
uint8_t mouse_position(int coordinate, int extent);

class JoystickInput {
 public:
  // The window's size by its SDL window id, for the mouse; the default asks SDL.
  using WindowSize = std::function<std::pair<int, int>(uint32_t window_id)>;

  JoystickInput(platform::GamePort& port, JoystickSource source, WindowSize size = {});
  ~JoystickInput();
  JoystickInput(const JoystickInput&) = delete;
  JoystickInput& operator=(const JoystickInput&) = delete;

  // Takes one event of the window's loop.
  void handle(const SDL_Event& e);

 private:
  struct Devices;
  void attach(int device_index);
  void detach(int32_t instance_id);
  // The joystick (0 A, 1 B) a host device drives, or -1.
  int slot_of(int32_t instance_id) const;
  bool is_controller(int32_t instance_id) const;
  void update(unsigned j, const platform::JoystickState& s) { port_.set_joystick(j, s); }

  platform::GamePort& port_;
  JoystickSource source_;
  WindowSize size_;
  std::unique_ptr<Devices> devices_;
};

}  // namespace tarvic::frontend
