// The "#n" prefix of the I/O statements.
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "values/eval.h"

namespace tarvic {

void select_channel(Interp& in, FileAccess /*need*/) {
  next_char(in);  // the "#"
  int16_t n = eval_int(in);
  if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
  // No number is open before OPEN exists.
  raise_error(Err::BadFileNumber);
}

}  // namespace tarvic
