// The front ends: what shows the machine's screen and gives it keys. Each sits behind the small
// `Frontend` interface; the interpreter never calls one. The platform's host hook
// (`Machine::host_poll`), run between statements and while the interpreter waits, drives it
// through a `FrontendSession`, which also types a key script and dumps the screen at the end.
//
//   terminal  the text screen drawn in the terminal, its keys decoded into PC keys
//   none      nothing shown; handles 0 and 1 are the host's standard input and output as
//             redirected files (with a key script: the console, keys from the script)
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace tarvic::frontend {

class Frontend {
 public:
  virtual ~Frontend() = default;
  // Shows the screen as the machine's memory holds it now.
  virtual void present(const platform::Memory& mem) = 0;
  // Appends the keys that have arrived; never blocks.
  virtual void pull_keys(std::vector<platform::HostKey>& keys) = 0;
  // Whether keys can come from this front end at all.
  virtual bool has_keyboard() const = 0;
  // Audio comes with the sound generator.
};

enum class Display { Auto, Terminal, None };

// "terminal" or "none".
std::optional<Display> parse_display(std::string_view name);
// Auto: the terminal when standard input and output both are terminals, else none.
Display choose_display(Display asked, bool stdin_tty, bool stdout_tty);

struct FrontendOptions {
  Display display = Display::Auto;
  std::string keys_file;  // --keys: a key script ("" = none)
  std::string dump_file;  // --dump-screen: where the text rows go at the end ("" = none)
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
                  std::unique_ptr<ScriptedKeys> keys, std::string dump_file);
  void poll();

  platform::Machine& machine_;
  std::unique_ptr<Frontend> frontend_;
  std::unique_ptr<ScriptedKeys> script_;
  std::string dump_file_;
  std::vector<platform::HostKey> arrived_;
  int64_t last_look_ns_ = 0;
  bool console_ = false;
};

}  // namespace tarvic::frontend
