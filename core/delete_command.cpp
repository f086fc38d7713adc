#include "core/delete_command.h"

#include "console/console_output.h"
#include "core/clear.h"
#include "core/direct_return.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/line_range.h"
#include "core/program_store.h"
#include "core/statement_loop.h"

namespace tarvic {

void stmt_delete(Interp& in) {
  LineRange r = read_line_range(in);
  expect_statement_end(in);
  refs_to_numbers(in);
  // The range ends at an existing line or beyond the last one, and holds at least one line.
  LineSearch end = find_line(in, r.last);
  if (end.kind == LineSearch::Passed) raise_error(Err::IllegalFunctionCall);
  uint16_t after = end.kind == LineSearch::Found ? end.next : end.rec;
  if (r.rec >= after) raise_error(Err::IllegalFunctionCall);
  console_write(in, "Ok");
  console_put_char(in, 0xFF);
  console_new_line(in);
  delete_lines(in, r.rec, after);
  relink_from(in, r.rec);
  clear_all(in, in.TextPtr);
  return_to_direct_mode(in, false);
}

}  // namespace tarvic
