#include "console/line_input.h"

#include "console/console_output.h"
#include "console/keyboard_functions.h"
#include "console/screen_editor.h"
#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"

namespace tarvic {

namespace {

// Reads bytes up to CR (a host LF arrives as CR LF); an LF directly after the CR goes with it.
// Returns false when the input ended before any byte of the line.
bool read_raw_line(Interp& in, std::string& line) {
  auto& dos = in.machine.dos;
  bool any = false;
  uint8_t b;
  while (dos.read_console_byte(b)) {
    if (in.ConsoleSkipLf) {
      in.ConsoleSkipLf = false;
      if (b == '\n') continue;
    }
    any = true;
    if (b == '\r') {
      in.ConsoleSkipLf = true;
      return true;
    }
    if (b == '\n' && in.machine.console.stdin_is_terminal()) return true;
    if (line.size() < kMaxInputLine) line.push_back(static_cast<char>(b));
  }
  // A last line without a line end still counts as typed; the next read meets the end.
  return any && !line.empty();
}

void trim_line_end(std::string& line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
}

}  // namespace

std::optional<std::string> read_console_line(Interp& in, ReadKind kind, bool keep_cursor) {
  if (screen_editor_active(in)) return screen_read_line(in, kind, keep_cursor);
  std::string line;
  if (!read_raw_line(in, line)) exit_interpreter(in, ExitKind::System);
  // With either side redirected the keys were not seen: the answer is written out.
  bool echo = in.StdinRedirected || in.StdoutRedirected;
  if (echo) console_write(in, line);
  if (kind == ReadKind::Direct) trim_line_end(line);
  if (echo) {
    if (!keep_cursor) console_new_line(in);
  } else {
    console_screen_write(in, line + '\r');  // the terminal echoed the line and its Enter
  }
  return line;
}

bool read_console_key(Interp& in, bool wait, uint8_t& key) {
  if (screen_editor_active(in)) return keyboard_key_byte(in, wait, key);
  if (!in.StdinRedirected && !wait) return false;  // keys one by one need the keyboard layer
  auto& dos = in.machine.dos;
  for (;;) {
    if (!dos.read_console_byte(key)) {
      if (wait) exit_interpreter(in, ExitKind::System);
      return false;
    }
    if (in.ConsoleSkipLf) {  // the line feed of the last line's end goes with it
      in.ConsoleSkipLf = false;
      if (key == '\n') continue;
    }
    return true;
  }
}

std::optional<std::string> read_channel_line(ByteSource& source) {
  std::string line;
  bool any = false, after_lf = false;
  uint8_t b;
  auto put = [&](uint8_t c) {
    if (line.size() == kMaxInputLine) raise_error(Err::LineBufferOverflow);
    line.push_back(static_cast<char>(c));
  };
  while (source.next(b)) {
    if (b == '\n') {
      if (source.lf_lines()) {
        any = true;
        break;
      }
      if (line.empty()) continue;  // the line feed of the previous line's end
      put(b);
      after_lf = true;
      continue;
    }
    any = true;
    if (b == '\r') {
      if (after_lf) {
        after_lf = false;
        continue;
      }
      break;
    }
    after_lf = false;
    put(b);
  }
  if (!any && line.empty()) return std::nullopt;
  trim_line_end(line);
  return line;
}

}  // namespace tarvic
