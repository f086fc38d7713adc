#include "core/error_handling.h"

#include <string>

#include "console/console_output.h"
#include "core/error.h"
#include "core/event_traps.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/program_store.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/eval.h"
#include "values/eval_state.h"

namespace tarvic {

namespace {
constexpr uint8_t kTokGoto = 0x89, kTokNext = 0x83;

bool is_program_line(uint16_t line) {
  return line < kStartupLine;
}

// Continues at the start of the line whose record is at rec.
void continue_at_record(Interp& in, uint16_t rec) {
  in.TextPtr = static_cast<uint16_t>(rec - 1);
}

// The record a line reference names: a pointer holds the byte before it.
uint16_t referenced_record(Interp& in, const LineNumberRef& ref) {
  if (ref.pointer) return static_cast<uint16_t>(ref.value + 1);
  LineSearch s = find_line(in, ref.value);
  if (s.kind != LineSearch::Found) raise_error(Err::UndefinedLine);
  return s.rec;
}

void write_error(Interp& in, uint8_t n) {
  in.InErrorHandler = 0;
  report_message(in, error_message(n));
}
}  // namespace

void report_message(Interp& in, std::string_view text) {
  console_ensure_new_line(in);
  console_write(in, text);
  if (in.StdinRedirected && in.CurrentLine != kStartupLine) {
    console_new_line(in);
    // Standard output stays as designed (no " in N"); a script's caller learns the line here.
    std::string where =
        is_program_line(in.CurrentLine) ? " in " + std::to_string(in.CurrentLine) : "";
    console_flush(in);
    in.machine.console.write_error_line("tarvic: " + std::string(text) + where);
    exit_interpreter(in, ExitKind::System);
  }
  if (in.CurrentLine == kStartupLine) {
    console_new_line(in);
    exit_interpreter(in, ExitKind::StartupError);
  }
  if (is_program_line(in.CurrentLine)) {
    console_write(in, " in ");
    console_write(in, std::to_string(in.CurrentLine));
  }
  console_put_char(in, 0xFF);
}

bool take_error(Interp& in, uint8_t n) {
  in.DosErrorCopy = in.DosErrorFlag;
  in.ErrorPosition = in.LastFetch;
  in.ErrLine = in.ErrorEditLine = in.CurrentLine;
  if (is_program_line(in.CurrentLine)) in.DotLine = in.CurrentLine;
  in.SP = in.StatementStackBase;
  reset_value_stack(in);  // no temporary strings, no user function running
  in.ErrNumber = n;
  in.ErrStatement = in.StatementStart;
  if (is_program_line(in.ErrLine)) {
    in.ContLine = in.ErrLine;
    in.ContPtr = in.ErrStatement;
  }
  if (in.OnErrorLine != 0 && (in.InErrorHandler == 0 || in.ErrLine == kDirectLine)) {
    in.InErrorHandler = 0xFF;
    continue_at_record(in, in.OnErrorLine);
    return true;
  }
  write_error(in, n);
  return false;
}

void on_error_goto(Interp& in) {
  expect_char(in, kTokGoto);
  LineNumberRef ref = read_line_number(in);
  expect_statement_end(in);
  if (!ref.pointer && ref.value == 0) {
    in.OnErrorLine = 0;
    // Inside a handler the pending error is reported at once and the program stops.
    if (in.InErrorHandler) {
      uint16_t line = in.CurrentLine;
      in.CurrentLine = in.ErrLine;
      write_error(in, in.ErrNumber);
      in.CurrentLine = line;
      request_stop(in, StopKind::Reported);
    }
    return;
  }
  in.OnErrorLine = referenced_record(in, ref);
}

void stmt_resume(Interp& in) {
  key_trapping_running(in, true);
  if (!in.InErrorHandler) {
    in.OnErrorLine = 0;
    raise_error(Err::ResumeWithoutError);
  }
  in.ErrNumber = 0;
  uint8_t c = current_char(in);
  bool zero = c == cst::LineNumber && in.Const.word == 0;  // RESUME 0 is RESUME
  if (c == 0 || c == ':' || zero || c == kTokNext) {
    bool next = c == kTokNext;
    if (zero || next) next_char(in);
    expect_statement_end(in);
    in.CurrentLine = in.ErrLine;
    in.TextPtr = in.ErrStatement;
    if (next) {
      // Step over the failing statement to its terminator.
      uint16_t p = in.TextPtr;
      if (in.ws.byte(p) == 0) p = static_cast<uint16_t>(p + 4);  // the next line's header
      in.TextPtr = p;
      next_char(in);
      skip_statement(in);
    }
    in.InErrorHandler = 0;
    return;
  }
  LineNumberRef ref = read_line_number(in);
  expect_statement_end(in);
  uint16_t rec = referenced_record(in, ref);
  in.InErrorHandler = 0;
  continue_at_record(in, rec);
}

void stmt_error(Interp& in) {
  uint8_t n = eval_byte(in);
  expect_statement_end(in);
  if (n == 0) raise_error(Err::IllegalFunctionCall);
  raise_error(n);
}

}  // namespace tarvic
