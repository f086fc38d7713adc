#include "core/statement_loop.h"

#include <string>

#include "console/console_output.h"
#include "core/control_flow.h"
#include "core/decoded_run.h"
#include "core/error.h"
#include "core/error_handling.h"
#include "core/event_traps.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/program_store.h"
#include "core/statement_table.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/open_close.h"
#include "platform/host_signals.h"
#include "values/eval_state.h"

namespace tarvic {

namespace {

constexpr uint8_t kPrefixExtStatement = 0xFE, kPrefixFunction = 0xFF;

// next_char for the loop's own reads: the one blank that usually follows a keyword or a line
// number is stepped over here; anything else goes through the general fetch, from the same
// place on (it skips blanks first), so TextPtr, LastFetch and the constant holder end as
// next_char leaves them.
[[gnu::always_inline]] inline uint8_t loop_next_char(Interp& in) {
  uint16_t p = static_cast<uint16_t>(in.TextPtr + 1);
  uint8_t c = in.ws.byte(p);
  if (c == ' ') c = in.ws.byte(++p);
  if (c > ' ') {
    in.TextPtr = in.LastFetch = p;
    return c;
  }
  return detail::fetch_from(in, p);
}

// The handler of the statement whose first byte c was just fetched, with TextPtr moved past its
// keyword as the handler expects (REM, DATA and an assignment stay on their first byte).
StatementHandler resolve(Interp& in, uint8_t c) {
  const StatementTables& t = statement_tables();
  if (c == 0x8F || c == 0x84) return t.one[c - 0x81];  // REM and DATA read their raw text
  if (c >= 0x81 && c <= 0xCA) {
    loop_next_char(in);
    return t.one[c - 0x81];
  }
  if (c < 0x80) return t.let;  // an assignment without LET: TextPtr stays on the name
  if (c == kPrefixExtStatement) {
    uint8_t code = in.ws.byte(++in.TextPtr);
    if (code < 0x81 || code > 0xAB) raise_error(Err::Syntax);
    next_char(in);
    return t.ext[code - 0x81];
  }
  if (c == kPrefixFunction) {
    uint8_t code = in.ws.byte(++in.TextPtr);
    StatementHandler h = code == 0x83   ? t.mid
                         : code == 0xA0 ? t.pen
                         : code == 0xA2 ? t.strig
                                        : nullptr;
    if (!h) raise_error(Err::Syntax);
    next_char(in);
    return h;
  }
  raise_error(Err::Syntax);
}

void dispatch(Interp& in, uint8_t c) {
  resolve(in, c)(in);
}

// The plain runs: the line entered, the fetch put back (the constant holder only where the
// fetch read a constant), the handler called.
template <bool LineStart, bool Constant>
void run_plain(Interp& in, const DecodedStatement& d) {
  if constexpr (LineStart) enter_line(in, d.line);
  in.TextPtr = d.fetch.text_ptr;
  in.LastFetch = d.fetch.last_fetch;
  if constexpr (Constant) in.Const = d.fetch.constant;
  d.handler(in);
}

// Forms are made for the statements of the program text; the byte before the first line
// (ProgramStart - 1) is where a jump to the first line or RUN puts TextPtr.
bool statement_decodable(const Interp& in, uint16_t key) {
  return in.DecodeCache && key >= in.ProgramStart - 1u && key < in.SimpleVarStart;
}

// Stopping, shared by END, STOP, the break key and the end of the program.
void stop_execution(Interp& in, StopKind kind) {
  if (in.CurrentLine != kDirectLine) {
    key_trapping_running(in, false);
    in.ContLine = in.CurrentLine;
    in.ContPtr = kind == StopKind::Break ? in.StatementStart : in.TextPtr;
  }
  console_ensure_new_line(in);
  if (kind == StopKind::Stop || kind == StopKind::Break) report_message(in, "Break");
}

// The statement at key (a ":" or a line's header) from the text; its form is made for the next
// time. Returns at the end of the program with Stop set.
void run_from_text(Interp& in, uint16_t key) {
  Workspace& ws = in.ws;
  uint8_t c = ws.byte(key);
  bool line_start = false;
  if (c == 0) {
    if (ws.word(key + 1) == 0) {
      // The end of the program (or of the direct line).
      if (in.CurrentLine < kStartupLine && in.InErrorHandler) raise_error(Err::NoResume);
      request_stop(in, StopKind::EndOfProgram);
      return;
    }
    enter_line(in, ws.word(key + 3));
    in.TextPtr = static_cast<uint16_t>(key + 4);  // onto the line number's last byte
    line_start = true;
  } else if (c != ':') {
    raise_error(Err::Syntax);  // a statement did not end where it should
  }
  c = loop_next_char(in);
  if (c == ':' || c == 0) return;
  const bool first_constant = is_constant(c);
  StatementHandler h = resolve(in, c);
  if (statement_decodable(in, key) && !first_constant) {
    DecodedStatement& d = in.Decoded.statements.claim(key);
    keep_fetch(in, d);
    d.handler = h;
    d.line_start = line_start;
    d.line = in.CurrentLine;
    d.run = plain_run(line_start, d.fetch.has_constant);
    d.generation = in.ProgramGeneration;
  }
  h(in);
}

// The loop proper; returns when execution stops. A stop asked for by a statement makes the
// next look come at once (request_stop), so the loop sees it there and not after every
// statement; the statement count is put back as it was.
void statement_loop(Interp& in) {
  for (;;) {
    if (--in.layer.look_countdown == 0) [[unlikely]] {
      if (in.Stop != StopKind::None) {
        ++in.layer.look_countdown;
        break;
      }
      in.DosErrorFlag = 0;
      // A termination signal is seen at the next look (a few dozen statements at most).
      if (platform::termination_requested()) exit_interpreter(in, ExitKind::System);
      between_statements(in);  // pending traps, then the machine's events
      if (in.Stop != StopKind::None) break;
    }
    in.DosErrorFlag = 0;
    in.StatementStackBase = in.SP;
    const uint16_t key = in.StatementStart = in.TextPtr;
    // The statement from its decoded form, keyed by its terminator (":" or the end byte of the
    // line before): the line header, the fetches and the table walk are done once.
    if (const DecodedStatement* d = in.Decoded.statements.find(key, in.ProgramGeneration)) {
      d->run(in, *d);
    } else {
      run_from_text(in, key);
    }
  }
  StopKind kind = in.Stop;
  in.Stop = StopKind::None;
  stop_execution(in, kind);
}

}  // namespace

void trace_line(Interp& in) {
  console_put_char(in, '[');
  console_write(in, std::to_string(in.CurrentLine));
  console_put_char(in, ']');
}

void run_entered(Interp& in, const DecodedStatement& d) {
  enter_form(in, d);
  run_handler(in, d);
}

DecodedRun plain_run(bool line_start, bool constant) {
  static constexpr DecodedRun kRuns[2][2] = {{run_plain<false, false>, run_plain<false, true>},
                                             {run_plain<true, false>, run_plain<true, true>}};
  return kRuns[line_start][constant];
}

StatementHandler resolve_statement(Interp& in, uint8_t c) {
  return resolve(in, c);
}

void keep_fetch(const Interp& in, DecodedStatement& d) {
  d.fetch = {in.TextPtr, in.LastFetch, is_constant(in.ws.byte(in.LastFetch)), in.Const};
}

void request_stop(Interp& in, StopKind kind) {
  in.Stop = kind;
  in.layer.look_soon();
}

void execute_statement(Interp& in) {
  uint8_t c = current_char(in);
  if (c != ':' && c != 0) dispatch(in, c);
}

void abandon_statement(Interp&) {
  throw BreakStop{};
}

void run_statements(Interp& in, uint16_t ptr) {
  in.TextPtr = ptr;
  for (;;) {
    try {
      statement_loop(in);
      return;
    } catch (const BreakStop&) {
      end_io_statement(in);
      in.Stop = StopKind::None;
      in.SP = in.StatementStackBase;
      reset_value_stack(in);
      stop_execution(in, StopKind::Break);
      return;
    } catch (const BasicError& e) {
      in.Stop = StopKind::None;
      if (in.CurrentLine < kStartupLine) key_trapping_running(in, false);
      if (!take_error(in, e.number)) return;  // reported: direct mode follows
    }
  }
}

void expect_statement_end(const Interp& in) {
  uint8_t c = in.ws.byte(in.TextPtr);
  if (c != 0 && c != ':') raise_error(Err::Syntax);
}

void skip_statement(Interp& in) {
  in.TextPtr = statement_end_from(in, in.TextPtr);
}

void stmt_end(Interp& in) {
  expect_statement_end(in);
  close_all_files(in);
  in.InErrorHandler = 0;
  in.values.TempNext = vfixed::kTempSlots;  // no temporary strings survive the stop
  request_stop(in, StopKind::End);
}

void stmt_stop(Interp& in) {
  expect_statement_end(in);
  in.ErrorPosition = in.LastFetch;
  in.ErrorEditLine = in.CurrentLine;
  in.values.TempNext = vfixed::kTempSlots;
  request_stop(in, StopKind::Stop);
}

void stmt_cont(Interp& in) {
  expect_statement_end(in);
  if (in.ContPtr == 0) raise_error(Err::CantContinue);
  in.CurrentLine = in.ContLine;
  key_trapping_running(in, true);
  in.TextPtr = in.ContPtr;
}

void stmt_rem(Interp& in) {
  while (in.ws.byte(in.TextPtr) != 0) ++in.TextPtr;
}

void stmt_data(Interp& in) {
  skip_statement(in);
}

void stmt_syntax_error(Interp&) {
  raise_error(Err::Syntax);
}

}  // namespace tarvic
