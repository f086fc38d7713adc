// The front ends: what shows the machine's screen and gives it keys. Each sits behind the small
// `Frontend` interface; the interpreter never calls one. The platform's host hook
// (`Machine::host_poll`), run between statements and while the interpreter waits, drives it
// through a `FrontendSession`, which also types a key script and dumps the screen at the end.
//
//   window    the composed picture in a window of its own (SDL), its keys as PC keys
//   terminal  the text screen drawn in the terminal, its keys decoded into PC keys
//   none      nothing shown; handles 0 and 1 are the host's standard input and output as
//             redirected files (with a key script: the console, keys from the script)
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/picture.h"
#include "frontend/text_frame.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

union SDL_Event;

namespace tarvic::frontend {

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Shows the screen as the machine holds it now.
  virtual void present(const platform::Machine& m) = 0;
  // Appends the keys that have arrived; never blocks.
  virtual void pull_keys(std::vector<platform::HostKey>& keys) = 0;
  // Whether keys can come from this front end at all.
  virtual bool has_keyboard() const = 0;
  // Nothing to do until the next timer tick: waits for host input no longer than `until`,
  // and may return as soon as some arrives. The default sleeps.
  virtual void idle(std::chrono::steady_clock::time_point until);
};

enum class Display { Auto, Window, Terminal, None };

// "window", "terminal" or "none".
std::optional<Display> parse_display(std::string_view name);
// Auto: the window when a display is there (DISPLAY or WAYLAND_DISPLAY set) and standard
// input and output both are terminals; the terminal when they are terminals; else none.
Display choose_display(Display asked, bool stdin_tty, bool stdout_tty, bool display_set = false);
// Whether DISPLAY or WAYLAND_DISPLAY names a display.
bool display_in_environment();

// Sees every event the window takes from SDL before the window acts on it (the game port's
// joystick and mouse are fed from here).
using WindowEventHook = std::function<void(const SDL_Event&)>;

struct FrontendOptions {
  Display display = Display::Auto;
  std::string keys_file;         // --keys: a key script ("" = none)
  std::string dump_file;         // --dump-screen: where the text rows go at the end ("" = none)
  std::string screenshot_file;   // --screenshot: the picture at the end, as PNG ("" = none)
  WindowEventHook window_event;  // empty: none
};

class ScriptedKeys;

class FrontendSession {
 public:
  // Opens the front end and reads the key script; on failure nullptr and a one-line `error`.
  static std::unique_ptr<FrontendSession> start(platform::Machine& m, const FrontendOptions& o,
                                                std::string& error);
  ~FrontendSession();
  FrontendSession(const FrontendSession&) = delete;
  FrontendSession& operator=(const FrontendSession&) = delete;

  // The console is the screen and the keyboard (the terminal, or a key script): handles 0 and
  // 1 are the console devices, not the host's streams.
  bool console_screen() const { return console_; }

  // After the interpreter has ended: the last picture and the screen dump. False (with a
  // one-line `error`) when the dump could not be written.
  bool finish(std::string& error);

 private:
  FrontendSession(platform::Machine& m, std::unique_ptr<Frontend> f,
                  std::unique_ptr<ScriptedKeys> keys, const FrontendOptions& o);
  void poll();
  // The picture and the text as the program left them (the exit path calls this before it
  // puts the start-up mode back; `finish` looks itself if the exit path did not).
  void capture_last_picture();

  platform::Machine& machine_;
  std::unique_ptr<Frontend> frontend_;
  std::unique_ptr<ScriptedKeys> script_;
  std::string dump_file_;
  std::string screenshot_file_;
  std::unique_ptr<Picture> last_picture_;
  std::unique_ptr<TextFrame> last_text_;
  std::vector<platform::HostKey> arrived_;
  int64_t last_look_ns_ = 0;
  bool console_ = false;
};

}  // namespace tarvic::frontend
