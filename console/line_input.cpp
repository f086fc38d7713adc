#include "console/line_input.h"

#include "console/console_output.h"
#include "console/screen_editor.h"
#include "core/exit_path.h"
#include "core/interp.h"

namespace tarvic {

namespace {
constexpr size_t kMaxLine = 255;

// Reads bytes up to CR (a host LF arrives as CR LF); an LF directly after the CR goes with it.
// Returns false when the input ended before any byte of the line.
bool read_raw_line(Interp& in, std::string& line) {
  auto& dos = in.machine.dos;
  bool any = false;
  uint8_t b;
  while (dos.read_console_byte(b)) {
    any = true;
    if (in.ConsoleSkipLf) {
      in.ConsoleSkipLf = false;
      if (b == '\n') continue;
    }
    if (b == '\r') {
      in.ConsoleSkipLf = true;
      return true;
    }
    if (b == '\n' && in.machine.console.stdin_is_terminal()) return true;
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(b));
  }
  // A last line without a line end still counts as typed; the next read meets the end.
  return any && !line.empty();
}
}  // namespace

std::optional<std::string> read_console_line(Interp& in, ReadKind kind) {
  if (screen_editor_active(in)) return screen_read_line(in, kind, false);
  std::string line;
  if (!read_raw_line(in, line)) exit_interpreter(in, ExitKind::System);
  // With either side redirected the keys were not seen: the answer is written out.
  bool echo = in.StdinRedirected || in.StdoutRedirected;
  if (echo) console_write(in, line);
  if (kind == ReadKind::Direct) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
  }
  if (echo) {
    console_new_line(in);
  } else {
    console_screen_write(in, line + '\r');  // the terminal echoed the line and its Enter
  }
  return line;
}

}  // namespace tarvic
