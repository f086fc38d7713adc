#include "core/auto_command.h"

#include "core/direct_return.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/line_range.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"

namespace tarvic {

// AUTO [start] [, [step]]: start 10 and step 10 unless given; a "," with nothing after it
// keeps the step of the previous AUTO.
void stmt_auto(Interp& in) {
  uint16_t start = 10, step = 10;
  uint8_t c = current_char(in);
  if (!is_statement_end(c) && c != ',') start = read_line_or_dot(in);
  if (!is_statement_end(current_char(in))) {
    expect_char(in, ',');
    if (is_statement_end(current_char(in))) {
      step = in.AutoStep;
    } else {
      step = read_line_number_only(in);
      expect_statement_end(in);
    }
  }
  if (step == 0) raise_error(Err::IllegalFunctionCall);
  in.AutoLine = start;
  in.AutoStep = step;
  in.AutoOn = ' ';  // direct mode puts the character it shows here
  return_to_direct_mode(in, false);
}

}  // namespace tarvic
