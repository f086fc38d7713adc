/*
 * Turns SDL controller, joystick and mouse events into the state of a two-joystick game port.
 * Device events open or close one of two slots, which tie SDL instance ids to the port's
 * joysticks. Motion and button events read that joystick's state from the port, change the parts
 * concerned and write it back, so the port holds the only copy.
 */
#include "frontend/joystick_input.h"

#include <algorithm>
#include <array>

#include "frontend/host_library.h"

namespace tarvic::frontend {

using platform::GamePort;
using platform::JoystickState;

std::optional<JoystickSource> parse_joystick_source(std::string_view name) {
  if (name == "sticks") return JoystickSource::Sticks;
  if (name == "mouse") return JoystickSource::Mouse;
  if (name == "none") return JoystickSource::None;
  return std::nullopt;
}

// Scales in int, where the product fits easily, and rounds down. With positions 1 to 200 the span
// is 199: -32768 gives 1, 0 gives 1 + 99 = 100, and 32767 gives 200.
uint8_t stick_position(int16_t value) {
  int span = GamePort::kHighest - GamePort::kLowest;
  return static_cast<uint8_t>(GamePort::kLowest + (int{value} + 32768) * span / 65535);
}

uint8_t mouse_position(int coordinate, int extent) {
  // Also keeps the division below from dividing by zero; a window whose size is unknown reports 0
  // and lands here.
  if (extent <= 1) return GamePort::kCentre;
  // Coordinates outside the window stick to its edge. In a width of 640, 320 gives 1 + 320 * 199 /
  // 639 = 100, and 639 gives 200.
  int c = std::clamp(coordinate, 0, extent - 1);
  int span = GamePort::kHighest - GamePort::kLowest;
  return static_cast<uint8_t>(GamePort::kLowest + c * span / (extent - 1));
}

// The host devices in use, by joystick slot; a controller where SDL knows the device's layout,
// else a plain joystick.
struct JoystickInput::Devices {
  struct Device {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
    // SDL's id for the open device; -1 marks the slot as free.
    int32_t instance = -1;
  };
  std::array<Device, 2> slots{};
  // Set only if the subsystem started, so that the destructor's quit matches a successful init.
  bool sdl_started = false;
};

JoystickInput::JoystickInput(GamePort& port, JoystickSource source, WindowSize size)
    : port_(port), source_(source), size_(std::move(size)), devices_(std::make_unique<Devices>()) {
  if (!size_) {
    size_ = [](uint32_t id) {
      int w = 0, h = 0;
      if (SDL_Window* win = sdl().SDL_GetWindowFromID(id)) sdl().SDL_GetWindowSize(win, &w, &h);
      return std::pair{w, h};
    };
  }
  // No device event announces the mouse, so joystick A is attached here; later mouse events copy
  // this state and keep it attached.
  if (source_ == JoystickSource::Mouse)
    update(0, JoystickState{.attached = true, .x = GamePort::kCentre, .y = GamePort::kCentre});
  // The devices present now arrive as added events.
  if (source_ != JoystickSource::None && sdl_library())
    devices_->sdl_started = sdl().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

JoystickInput::~JoystickInput() {
  // Devices are closed before the subsystem they belong to is quit.
  for (auto& d : devices_->slots) {
    if (d.controller) sdl().SDL_GameControllerClose(d.controller);
    if (d.joystick) sdl().SDL_JoystickClose(d.joystick);
  }
  if (devices_->sdl_started) sdl().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int JoystickInput::slot_of(int32_t instance_id) const {
  for (int j = 0; j < 2; ++j) {
    // Free slots hold -1, so without the second test an invalid id of -1 would match one of them.
    if (devices_->slots[j].instance == instance_id && instance_id >= 0) return j;
  }
  return -1;
}

// Takes a device index, which is valid for added events only; the other events carry the instance
// id stored here. The device gets the first free slot, and with none free it is ignored.
void JoystickInput::attach(int device_index) {
  if (slot_of(sdl().SDL_JoystickGetDeviceInstanceID(device_index)) >= 0) return;  // already in use
  int first = source_ == JoystickSource::Mouse ? 1 : 0;
  for (int j = first; j < 2; ++j) {
    Devices::Device& d = devices_->slots[j];
    if (d.instance >= 0) continue;
    if (sdl().SDL_IsGameController(device_index)) {
      d.controller = sdl().SDL_GameControllerOpen(device_index);
      // The controller owns the joystick it returns, so that one is only asked for its id and not
      // stored for closing.
      if (d.controller)
        d.instance =
            sdl().SDL_JoystickInstanceID(sdl().SDL_GameControllerGetJoystick(d.controller));
    } else {
      d.joystick = sdl().SDL_JoystickOpen(device_index);
      if (d.joystick) d.instance = sdl().SDL_JoystickInstanceID(d.joystick);
    }
    if (d.instance >= 0)
      update(static_cast<unsigned>(j),
             JoystickState{.attached = true, .x = GamePort::kCentre, .y = GamePort::kCentre});
    // Only one slot is tried: if opening fails, it stays free and the port is unchanged.
    return;
  }
}

void JoystickInput::detach(int32_t instance_id) {
  int j = slot_of(instance_id);
  if (j < 0) return;
  Devices::Device& d = devices_->slots[j];
  if (d.controller) sdl().SDL_GameControllerClose(d.controller);
  if (d.joystick) sdl().SDL_JoystickClose(d.joystick);
  // Puts the instance back to -1, which frees the slot for the next device.
  d = {};
  update(static_cast<unsigned>(j), JoystickState{});
}

bool JoystickInput::is_controller(int32_t instance_id) const {
  int j = slot_of(instance_id);
  return j >= 0 && devices_->slots[j].controller != nullptr;
}

void JoystickInput::handle(const SDL_Event& e) {
  if (source_ == JoystickSource::None) return;
  auto stick = [&](int32_t instance, auto change) {
    int j = slot_of(instance);
    // Events from devices that hold no slot are dropped.
    if (j < 0) return;
    JoystickState s = port_.joystick(static_cast<unsigned>(j));
    change(s);
    update(static_cast<unsigned>(j), s);
  };
  auto axis = [](JoystickState& s, int n, int16_t v) {
    // Axes 0 and 1 are a controller's left stick; the right stick and triggers have higher numbers
    // and change nothing.
    if (n == 0) s.x = stick_position(v);
    if (n == 1) s.y = stick_position(v);
  };
  auto button = [](JoystickState& s, int n, bool down) {
    if (n == 0) s.button1 = down;
    if (n == 1) s.button2 = down;
  };
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_JOYDEVICEADDED:
      // SDL announces a controller twice, as a joystick and as a controller. The comparison
      // accepts only the event that fits the device: the controller event for a controller, the
      // joystick event for a plain stick.
      if (sdl().SDL_IsGameController(e.jdevice.which) == (e.type == SDL_CONTROLLERDEVICEADDED))
        attach(e.jdevice.which);
      break;
    // Sent for controllers as well, so one case serves both; here the field holds an instance id,
    // not an index.
    case SDL_JOYDEVICEREMOVED:
      detach(e.jdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION:
      stick(e.caxis.which, [&](JoystickState& s) { axis(s, e.caxis.axis, e.caxis.value); });
      break;
    case SDL_JOYAXISMOTION:  // a controller's come as controller events too
      if (!is_controller(e.jaxis.which))
        stick(e.jaxis.which, [&](JoystickState& s) { axis(s, e.jaxis.axis, e.jaxis.value); });
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      stick(e.cbutton.which, [&](JoystickState& s) {
        button(s, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      });
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (!is_controller(e.jbutton.which))
        stick(e.jbutton.which,
              [&](JoystickState& s) { button(s, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN); });
      break;
    case SDL_MOUSEMOTION:
      if (source_ == JoystickSource::Mouse) {
        // Asked at each motion, so a resized window scales correctly at once.
        auto [w, h] = size_(e.motion.windowID);
        JoystickState s = port_.joystick(0);
        s.x = mouse_position(e.motion.x, w);
        s.y = mouse_position(e.motion.y, h);
        update(0, s);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (source_ == JoystickSource::Mouse) {
        JoystickState s = port_.joystick(0);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Other mouse buttons leave both as they were.
        if (e.button.button == SDL_BUTTON_LEFT) s.button1 = down;
        if (e.button.button == SDL_BUTTON_RIGHT) s.button2 = down;
        update(0, s);
      }
      break;
    default:
      break;
  }
}

}  // namespace tarvic::frontend
