#include "frontend/frontend.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "frontend/compose.h"
#include "frontend/png_file.h"
#include "frontend/screen_text.h"
#include "frontend/scripted_keys.h"
#include "frontend/terminal.h"
#include "frontend/text_frame.h"
#include "frontend/window.h"
#include "machine/screen_read.h"
#include "platform/host_signals.h"
#include "platform/interrupts.h"

namespace tarvic::frontend {

namespace {

// Nothing shown, no keys of its own.
class NoDisplay final : public Frontend {
 public:
  void present(const platform::Machine&) override {}
  void pull_keys(std::vector<platform::HostKey>&) override {}
  bool has_keyboard() const override { return false; }
};

// How often the host is looked at while the interpreter runs: keys and the picture need no
// more, and a look per statement would cost the statement loop.
constexpr int64_t kLookIntervalNs = 10'000'000;

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream s;
  s << f.rdbuf();
  if (f.bad()) return std::nullopt;
  return s.str();
}

}  // namespace

void Frontend::idle(std::chrono::steady_clock::time_point until) {
  std::this_thread::sleep_until(until);
}

std::optional<Display> parse_display(std::string_view name) {
  if (name == "window") return Display::Window;
  if (name == "terminal") return Display::Terminal;
  if (name == "none") return Display::None;
  return std::nullopt;
}

Display choose_display(Display asked, bool stdin_tty, bool stdout_tty, bool display_set) {
  if (asked != Display::Auto) return asked;
  if (!stdin_tty || !stdout_tty) return Display::None;
  return display_set ? Display::Window : Display::Terminal;
}

bool display_in_environment() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

std::unique_ptr<FrontendSession> FrontendSession::start(platform::Machine& m,
                                                        const FrontendOptions& o,
                                                        std::string& error) {
  std::unique_ptr<ScriptedKeys> script;
  if (!o.keys_file.empty()) {
    std::optional<std::string> text = read_file(o.keys_file);
    if (!text) {
      error = "tarvic: cannot read the key script " + o.keys_file;
      return nullptr;
    }
    std::string why;
    auto steps = parse_key_script(*text, why);
    if (!steps) {
      error = "tarvic: key script " + o.keys_file + ", " + why;
      return nullptr;
    }
    script = std::make_unique<ScriptedKeys>(std::move(*steps));
  }
  const Display d = choose_display(o.display, m.console.stdin_is_terminal(),
                                   m.console.stdout_is_terminal(), display_in_environment());
  std::unique_ptr<Frontend> f;
  if (d == Display::Window) {
    f = open_window(m, o.window_event, error);
    // Chosen, not asked for: a display that cannot give a window leaves the terminal.
    if (!f && o.display == Display::Auto) {
      error.clear();
      f = open_terminal(error);
    }
    if (!f) return nullptr;
  } else if (d == Display::Terminal) {
    f = open_terminal(error);
    if (!f) return nullptr;
  } else {
    f = std::make_unique<NoDisplay>();
  }
  // With a keyboard (the terminal's or a script's) handles 0 and 1 are the console: keys and
  // the screen. Otherwise they are the host's streams, read and written as files.
  const bool console = f->has_keyboard() || script;
  m.console.set_console_devices(console, console);
  auto session =
      std::unique_ptr<FrontendSession>(new FrontendSession(m, std::move(f), std::move(script), o));
  session->console_ = console;
  return session;
}

FrontendSession::FrontendSession(platform::Machine& m, std::unique_ptr<Frontend> f,
                                 std::unique_ptr<ScriptedKeys> keys, const FrontendOptions& o)
    : machine_(m),
      frontend_(std::move(f)),
      script_(std::move(keys)),
      dump_file_(o.dump_file),
      screenshot_file_(o.screenshot_file) {
  // Without a keyboard no key can ever come: the hook stays off, and a wait for a key ends.
  if (frontend_->has_keyboard() || script_) {
    machine_.host_poll = [this] { poll(); };
    machine_.host_idle = [this](std::chrono::steady_clock::time_point until) {
      frontend_->idle(until);
    };
  }
  if (!screenshot_file_.empty() || !dump_file_.empty()) {
    machine_.last_picture = [this] { capture_last_picture(); };
  }
}

FrontendSession::~FrontendSession() {
  machine_.host_poll = nullptr;
  machine_.host_idle = nullptr;
  machine_.last_picture = nullptr;
}

void FrontendSession::capture_last_picture() {
  // The picture as the exit path first finds it. The text of a graphics mode as it is last
  // before the start-up mode comes back, the key line already gone (a text mode's dump is read
  // at the end, from the text memory).
  if (!screenshot_file_.empty() && !last_picture_) {
    last_picture_ = std::make_unique<Picture>();
    compose(read_display_signals(machine_), kShownPhase, *last_picture_);
  }
  if (!dump_file_.empty() && machine::screen_shows_graphics(machine_)) {
    last_text_ = std::make_unique<TextFrame>(shown_text_frame(machine_));
  }
}

void FrontendSession::poll() {
  if (script_) script_->feed(machine_);
  const int64_t now = now_ns();
  if (now - last_look_ns_ >= kLookIntervalNs) {
    last_look_ns_ = now;
    arrived_.clear();
    frontend_->pull_keys(arrived_);
    for (const platform::HostKey& k : arrived_) machine_.keyboard.push(k);
    frontend_->present(machine_);
  }
  // The host asked tarvic to end (SIGTERM, SIGHUP): no more keys, so that a wait for one ends.
  const bool ending = platform::termination_requested();
  if (ending ||
      (!frontend_->has_keyboard() && (!script_ || script_->done()) && machine_.keyboard.empty())) {
    // No key can come any more: without the hook a wait for one ends. This destroys the
    // function object running this call; nothing is touched after it.
    machine_.host_poll = nullptr;
  }
}

bool FrontendSession::finish(std::string& error) {
  machine_.host_poll = nullptr;
  machine_.host_idle = nullptr;
  frontend_->present(machine_);
  if (!screenshot_file_.empty()) {
    capture_last_picture();
    if (!write_png(*last_picture_, screenshot_file_, error)) return false;
  }
  if (dump_file_.empty()) return true;
  std::ofstream out(dump_file_, std::ios::binary | std::ios::trunc);
  out << text_rows(last_text_ ? *last_text_ : shown_text_frame(machine_));
  out.close();
  if (!out) {
    error = "tarvic: cannot write the screen dump " + dump_file_;
    return false;
  }
  return true;
}

}  // namespace tarvic::frontend
