#include "frontend/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string_view>

#include "frontend/ansi_screen.h"
#include "frontend/compose.h"
#include "frontend/host_library.h"
#include "frontend/key_decoder.h"
#include "frontend/screen_text.h"
#include "frontend/sixel_picture.h"
#include "frontend/text_frame.h"
#include "frontend/window_scale.h"
#include "machine/screen_read.h"

namespace tarvic::frontend {

namespace {

constexpr int kIn = 0, kOut = 1;
constexpr char kEnter[] = "\x1b[?1049h\x1b[0m\x1b[2J\x1b[H";  // alternate screen, cleared
constexpr char kRestore[] = "\x1b[0m\x1b[?1049l\x1b[0 q\x1b[?25h";
constexpr auto kEscAlone = std::chrono::milliseconds(40);  // an ESC with nothing after it
// Graphics modes are read back (or drawn as sixels) no more often than this.
constexpr auto kGraphicsInterval = std::chrono::milliseconds(100);
// How long a terminal may take to answer the device-attributes query.
constexpr auto kQueryAnswer = std::chrono::milliseconds(300);
// Row 25's note in a graphics mode without sixels, at 80 and at 40 columns.
constexpr std::string_view kNote80 =
    "tarvic: this mode's pictures show in the window or with --screenshot";
constexpr std::string_view kNote40 = "Pictures: the window or --screenshot";
// SIGTERM, SIGHUP, SIGINT and SIGQUIT are requests to end, which the interpreter answers through
// its exit path (platform/host_signals.h); the terminal is put back after it (SIGINT can only
// come from outside: the terminal's Ctrl-C is a key here). These end the process at once.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What a signal handler needs to put the terminal back. A handler can reach no object, so this
// one record belongs to the process; it is filled while a terminal front end is open.
struct SavedTerminal {
  termios modes;
  volatile sig_atomic_t active;
  volatile sig_atomic_t resized;
};
SavedTerminal g_terminal{};

void write_all(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(kOut, p, n);
    if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (w <= 0) return;  // the terminal is gone
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Async-signal-safe: write and tcsetattr only.
void restore_terminal() {
  if (!g_terminal.active) return;
  g_terminal.active = 0;
  write_all(kRestore, sizeof kRestore - 1);
  tcsetattr(kIn, TCSADRAIN, &g_terminal.modes);
}

void on_fatal_signal(int sig) {
  restore_terminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void on_resize(int) {
  g_terminal.resized = 1;
}

bool terminal_size(int& columns, int& rows) {
  winsize ws{};
  if (ioctl(kOut, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool big_enough() {
  int columns = 0, rows = 0;
  return !terminal_size(columns, rows) || (columns >= kTerminalColumns && rows >= kTerminalRows);
}

class TerminalFrontend final : public Frontend {
 public:
  TerminalFrontend() {
    termios raw = g_terminal.modes;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
      sigaction(kFatalSignals[i], &sa, &old_actions_[i]);
    }
    sa.sa_handler = on_resize;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &old_winch_);
    g_terminal.active = 1;
    tcsetattr(kIn, TCSADRAIN, &raw);
    write_all(kEnter, sizeof kEnter - 1);
  }

  ~TerminalFrontend() override {
    restore_terminal();
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
      sigaction(kFatalSignals[i], &old_actions_[i], nullptr);
    }
    sigaction(SIGWINCH, &old_winch_, nullptr);
  }

  void present(const platform::Machine& m) override {
    const platform::Memory& mem = m.memory;
    if (g_terminal.resized) {
      g_terminal.resized = 0;
      screen_.invalidate();
      too_small_shown_ = false;
    }
    if (!big_enough()) {
      if (!too_small_shown_) {
        static constexpr char kSmall[] =
            "\x1b[0m\x1b[2J\x1b[Htarvic: enlarge the terminal to 80 x 25 to see the screen";
        write_all(kSmall, sizeof kSmall - 1);
        too_small_shown_ = true;
        screen_.invalidate();
      }
      return;
    }
    if (machine::screen_shows_graphics(m)) {
      present_graphics(m);
      return;
    }
    if (graphics_) leave_graphics();
    std::string bytes = screen_.update(capture_text_frame(mem));
    write_all(bytes.data(), bytes.size());
  }

  void pull_keys(std::vector<platform::HostKey>& keys) override {
    keys.insert(keys.end(), held_keys_.begin(), held_keys_.end());
    held_keys_.clear();
    const auto now = std::chrono::steady_clock::now();
    for (;;) {
      pollfd p{kIn, POLLIN, 0};
      if (!open_ || ::poll(&p, 1, 0) <= 0) break;
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL) && !(p.revents & POLLIN)) {
        open_ = false;
        break;
      }
      uint8_t buf[256];
      ssize_t n = ::read(kIn, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {  // the terminal has gone away: no more keys will come
        open_ = false;
        break;
      }
      for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i], keys);
      last_byte_ = now;
    }
    if (decoder_.pending() && now - last_byte_ >= kEscAlone) decoder_.flush(keys);
  }

  bool has_keyboard() const override { return open_; }

 private:
  // A graphics mode: the picture as sixels where the terminal draws them, else the text read
  // back from it with a note on row 25.
  void present_graphics(const platform::Machine& m) {
    const auto now = std::chrono::steady_clock::now();
    if (graphics_ && now - last_graphics_ < kGraphicsInterval) return;
    last_graphics_ = now;
    if (!sixel_asked_) {
      sixel_asked_ = true;
      // Without the sixel library the text is shown, as for a terminal without sixels.
      sixel_ = sixel_library() != nullptr && ask_for_sixels();
    }
    if (!sixel_) {
      TextFrame f = shown_text_frame(m);
      const std::string_view note = f.columns >= kNote80.size() ? kNote80 : kNote40;
      for (int c = 0; c < f.columns; ++c) {
        const uint8_t ch = c < static_cast<int>(note.size()) ? note[c] : ' ';
        f.cells[TextFrame::kRows - 1][c] = Cell{ch, 0x70};
      }
      graphics_ = true;
      std::string bytes = screen_.update(f);
      write_all(bytes.data(), bytes.size());
      return;
    }
    Picture p;
    compose(read_display_signals(m), kShownPhase, p);
    if (graphics_ && p == last_picture_) return;
    std::string bytes;
    if (!graphics_) bytes = "\x1b[0m\x1b[2J\x1b[?25l";
    graphics_ = true;
    int area_w = 0, area_h = 0;
    pixel_size(area_w, area_h);
    const Placement pl = place_picture(p.width, p.height, p.pixel_w, p.pixel_h, area_w, area_h);
    bytes += "\x1b[H" + sixel_image(p, pl.scale_x, pl.scale_y);
    write_all(bytes.data(), bytes.size());
    last_picture_ = std::move(p);
  }

  void leave_graphics() {
    graphics_ = false;
    last_picture_ = Picture{};
    screen_.invalidate();
  }

  // The terminal's size in pixels, or a 640 x 480 guess when it does not say.
  static void pixel_size(int& w, int& h) {
    winsize ws{};
    const bool known = ioctl(kOut, TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0;
    w = known ? ws.ws_xpixel : 640;
    h = known ? ws.ws_ypixel : 480;
  }

  // The primary device-attributes query (ESC [ c): a terminal that draws sixels lists
  // attribute 4 in its answer ESC [ ? a ; b ; ... c. Keys typed meanwhile are kept.
  bool ask_for_sixels() {
    static constexpr char kQuery[] = "\x1b[c";
    write_all(kQuery, sizeof kQuery - 1);
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + kQueryAnswer;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      pollfd p{kIn, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      uint8_t buf[64];
      const ssize_t n = ::read(kIn, buf, sizeof buf);
      if (n <= 0) break;
      got.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
      const size_t start = got.find("\x1b[?");
      const size_t end = start == std::string::npos ? start : got.find('c', start);
      if (end == std::string::npos) continue;
      const std::string answer = got.substr(start + 3, end - start - 3);
      for (size_t i = 0; i < start; ++i) decoder_.feed(static_cast<uint8_t>(got[i]), held_keys_);
      for (size_t i = end + 1; i < got.size(); ++i) {
        decoder_.feed(static_cast<uint8_t>(got[i]), held_keys_);
      }
      return (";" + answer + ";").find(";4;") != std::string::npos;
    }
    for (char c : got) decoder_.feed(static_cast<uint8_t>(c), held_keys_);
    return false;
  }

  AnsiScreen screen_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point last_byte_{};
  bool open_ = true;
  bool too_small_shown_ = false;
  bool graphics_ = false;  // a graphics mode is being shown
  bool sixel_asked_ = false, sixel_ = false;
  std::chrono::steady_clock::time_point last_graphics_{};
  Picture last_picture_;
  std::vector<platform::HostKey> held_keys_;  // typed while the terminal was being asked
  struct sigaction old_actions_[std::size(kFatalSignals)]{};
  struct sigaction old_winch_ {};
};

}  // namespace

std::unique_ptr<Frontend> open_terminal(std::string& error) {
  if (!isatty(kIn) || !isatty(kOut)) {
    error = "tarvic: --display terminal needs a terminal on standard input and output";
    return nullptr;
  }
  int columns = 0, rows = 0;
  if (terminal_size(columns, rows) && (columns < kTerminalColumns || rows < kTerminalRows)) {
    error = "tarvic: the terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
            "; the screen needs 80 x 25 (enlarge it, or use --display none)";
    return nullptr;
  }
  if (tcgetattr(kIn, &g_terminal.modes) != 0) {
    error = "tarvic: cannot read the terminal's settings";
    return nullptr;
  }
  return std::make_unique<TerminalFrontend>();
}

}  // namespace tarvic::frontend
