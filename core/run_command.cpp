#include "core/run_command.h"

#include "core/clear.h"
#include "core/control_flow.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/program_files.h"

namespace tarvic {

namespace {

// RUN n: nothing may follow the reference; the clear comes first, then the jump.
void run_from_line(Interp& in) {
  uint16_t at = in.TextPtr;
  ConstHolder ref = in.Const;
  next_char(in);
  expect_statement_end(in);
  in.Const = ref;
  clear_all(in, at);
  jump_to_line(in);
}

}  // namespace

void stmt_run(Interp& in) {
  // ERDEV and ERDEV$ start again from nothing in every run.
  in.CriticalCode = 0;
  in.CriticalAttribute = 0;
  in.CriticalDevice.clear();
  uint8_t c = current_char(in);
  if (is_statement_end(c)) {
    clear_all(in, static_cast<uint16_t>(in.ProgramStart - 1));
    return;
  }
  if (c == cst::LineNumber || c == cst::LinePointer) {
    run_from_line(in);
    return;
  }
  run_file(in);  // RUN file$ [,R]
}

void stmt_new(Interp& in) {
  expect_statement_end(in);
  new_program(in);
}

void stmt_tron(Interp& in) {
  expect_statement_end(in);
  in.TraceOn = true;
}

void stmt_troff(Interp& in) {
  expect_statement_end(in);
  in.TraceOn = false;
}

}  // namespace tarvic
