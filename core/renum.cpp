#include "core/renum.h"

#include <cstdint>

#include "core/direct_return.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/line_range.h"
#include "core/program_store.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"

namespace tarvic {

namespace {

struct RenumArgs {
  uint16_t first_new = 10, old = 0, step = 10;
};

// RENUM [new] [, [old] [, step]]: new and old may be "."; the step is digits only, not 0.
RenumArgs read_args(Interp& in) {
  RenumArgs a;
  if (current_char(in) != ',') {
    if (is_statement_end(current_char(in))) return a;
    a.first_new = read_line_or_dot(in);
  }
  if (is_statement_end(current_char(in))) return a;
  expect_char(in, ',');
  if (current_char(in) != ',') a.old = read_line_or_dot(in);
  if (is_statement_end(current_char(in))) return a;
  expect_char(in, ',');
  a.step = read_line_number_only(in);
  expect_statement_end(in);
  if (a.step == 0) raise_error(Err::IllegalFunctionCall);
  return a;
}

// Records in order from rec to the end mark (or to a damaged link, which ends the program).
template <class F>
void for_each_line(Interp& in, uint16_t rec, F&& f) {
  for (uint16_t next; (next = next_record(in, rec)) != 0; rec = next) f(rec);
}

}  // namespace

void stmt_renum(Interp& in) {
  RenumArgs a = read_args(in);
  uint16_t from = find_line(in, a.old).rec;
  // Lines before `from` keep their numbers: the new ones may not reach back over them.
  if (find_line(in, a.first_new).rec < from) raise_error(Err::IllegalFunctionCall);
  uint32_t count = 0;
  for_each_line(in, from, [&](uint16_t) { ++count; });
  if (count > 0 && a.first_new + (count - 1) * uint32_t{a.step} > kMaxLineNumber)
    raise_error(Err::IllegalFunctionCall);

  refs_to_pointers(in, true);
  uint16_t n = a.first_new;
  for_each_line(in, from, [&](uint16_t rec) {
    in.ws.set_word(static_cast<uint16_t>(rec + 2), n);
    n = static_cast<uint16_t>(n + a.step);
  });
  refs_to_numbers(in);  // the line numbers changed too: so did the program
  return_to_direct_mode(in, true);
}

}  // namespace tarvic
