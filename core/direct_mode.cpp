#include "core/direct_mode.h"

#include "console/console_output.h"
#include "console/line_input.h"
#include "console/screen_editor.h"
#include "core/error.h"
#include "core/error_handling.h"
#include "core/interp.h"
#include "core/program_store.h"
#include "core/statement_loop.h"
#include "core/tokenizer.h"
#include "files/channel.h"

namespace tarvic {

namespace {

// The typed line number: digits with blanks between them allowed, up to 65529. Leaves pos on
// the first byte after the last digit.
bool read_typed_line_number(const Interp& in, const std::string& s, size_t& pos, uint16_t& n) {
  uint32_t v = 0;
  size_t after_digit = pos;
  while (pos < s.size()) {
    char c = s[pos];
    if (c == ' ') {
      ++pos;
      continue;
    }
    if (c < '0' || c > '9') break;
    uint32_t next = v * 10 + static_cast<uint32_t>(c - '0');
    if (next > kMaxLineNumber) {
      if (!in.LoadingText) return false;  // a program file's text uses what was read
      break;
    }
    v = next;
    after_digit = ++pos;
  }
  pos = after_digit;  // back up over blanks to just after the last digit
  n = static_cast<uint16_t>(v);
  return true;
}

// Tokenizes typed text: it is placed in the console line buffer, NUL-terminated, first.
TokenizedLine tokenize_text(Interp& in, const std::string& text) {
  size_t n = text.size() < 255 ? text.size() : 255;
  in.ws.copy_in(fixed::kConsoleBuffer, text.data(), static_cast<uint32_t>(n));
  in.ws.set_byte(static_cast<uint16_t>(fixed::kConsoleBuffer + n), 0);
  return tokenize_line(in, in.ws.data() + fixed::kConsoleBuffer);
}

void store_line(Interp& in, uint16_t n, const std::string& rest) {
  if (in.ProtectedProgram) raise_error(Err::IllegalFunctionCall);
  in.DotLine = n;
  bool auto_on = in.AutoOn != 0;
  if (auto_on) {
    uint32_t next = uint32_t{n} + in.AutoStep;
    if (next > kMaxLineNumber)
      in.AutoOn = 0;
    else
      in.AutoLine = static_cast<uint16_t>(next);
  }
  TokenizedLine t = tokenize_text(in, rest);
  if (t.record_length == 5) {  // an empty line
    LineSearch s = find_line(in, n);
    if (s.kind != LineSearch::Found) {
      if (auto_on) return;
      raise_error(Err::UndefinedLine);
    }
    if (auto_on) return;
  }
  insert_line(in, n, t.record_length);
}

// With AUTO on, the next number and "*" (the line exists) or a blank are shown; the screen
// line read back then starts with them.
std::string auto_offer(Interp& in) {
  if (!in.AutoOn) return {};
  in.AutoOn = find_line(in, in.AutoLine).kind == LineSearch::Found ? '*' : ' ';
  std::string shown = std::to_string(in.AutoLine) + static_cast<char>(in.AutoOn);
  console_write(in, shown);
  return shown;
}

}  // namespace

void direct_mode_ok(Interp& in) {
  in.CurrentLine = kDirectLine;
  printer_end_line(in);
  console_ensure_new_line(in);
  console_write(in, "Ok");
  console_put_char(in, 0xFF);
  console_new_line(in);
  if (in.ErrNumber == 2) {
    in.ErrNumber = 0;
    show_syntax_error_line(in);
  }
}

bool direct_mode_line(Interp& in, const std::string& typed) {
  in.CurrentLine = kDirectLine;
  in.StatementStart = fixed::kEmptyStatement;
  size_t pos = 0;
  while (pos < typed.size() && typed[pos] == ' ') ++pos;
  if (pos == typed.size()) return false;
  try {
    if (typed[pos] >= '0' && typed[pos] <= '9') {
      uint16_t n = 0;
      if (!read_typed_line_number(in, typed, pos, n)) raise_error(Err::Syntax);
      if (in.AutoOn == '*' && pos < typed.size() && typed[pos] == '*') ++pos;
      if (n != 0 && pos < typed.size() && typed[pos] == ' ') ++pos;
      store_line(in, n, typed.substr(pos));
      return false;
    }
    if (in.LoadingText) raise_error(Err::DirectStatementInFile);
    TokenizedLine t = tokenize_text(in, typed.substr(pos));
    run_statements(in, t.text_ptr);
  } catch (const BasicError& e) {
    in.Stop = StopKind::None;
    if (take_error(in, e.number)) run_statements(in, in.TextPtr);
  }
  bool ok = !in.SkipOk;
  in.SkipOk = false;
  return ok;
}

void enter_file_line(Interp& in, const std::string& line) {
  size_t pos = 0;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  if (pos == line.size()) return;
  if (line[pos] < '0' || line[pos] > '9') raise_error(Err::DirectStatementInFile);
  uint16_t n = 0;
  if (!read_typed_line_number(in, line, pos, n)) raise_error(Err::Syntax);
  if (n != 0 && pos < line.size() && line[pos] == ' ') ++pos;
  store_line(in, n, line.substr(pos));
}

void direct_mode_loop(Interp& in, bool ok_first) {
  bool ok = ok_first;
  for (;;) {
    if (ok) direct_mode_ok(in);
    in.CurrentLine = kDirectLine;
    std::string offered = auto_offer(in);
    auto line = read_console_line(in, ReadKind::Direct);
    if (!line) {
      in.AutoOn = 0;
      ok = false;
      continue;
    }
    // On the screen the offered number is part of the line read back; a line from redirected
    // input is only what was typed after it.
    ok = direct_mode_line(in, (screen_editor_active(in) ? std::string() : offered) + *line);
  }
}

}  // namespace tarvic
