#include "core/run_command.h"

#include "core/clear.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/program_store.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"

namespace tarvic {

namespace {

// RUN n: the clear at the reference, then the jump, which turns a line number into the
// pointer form as every jump does.
void run_from_line(Interp& in) {
  uint16_t after = in.Const.after;
  LineNumberRef ref = read_line_number(in);
  expect_statement_end(in);
  uint16_t rec;
  if (ref.pointer) {
    rec = static_cast<uint16_t>(ref.value + 1);
  } else {
    LineSearch s = find_line(in, ref.value);
    if (s.kind != LineSearch::Found) raise_error(Err::UndefinedLine);
    rec = s.rec;
    convert_ref_at(in, after, rec);
  }
  clear_all(in, static_cast<uint16_t>(rec - 1));
}

}  // namespace

void stmt_run(Interp& in) {
  uint8_t c = current_char(in);
  if (is_statement_end(c)) {
    clear_all(in, static_cast<uint16_t>(in.ProgramStart - 1));
    return;
  }
  if (c == cst::LineNumber || c == cst::LinePointer) {
    run_from_line(in);
    return;
  }
  raise_error(Err::Syntax);  // RUN "file" comes with the program files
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
