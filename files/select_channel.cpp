// The "#n" prefix of the I/O statements.
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/file_block.h"
#include "values/eval.h"

namespace tarvic {

// Takes an optional '#' and a file number, and selects that open file only once its mode passes:
// random serves either direction, otherwise it must match `need`, else BadFileMode.
void select_channel(Interp& in, FileAccess need) {
  if (current_char(in) == '#') next_char(in);
  FileBlock f = open_file(in, eval_int(in));
  uint8_t mode = f.mode();
  bool ok = mode == kRandomMode ||
            (need == FileAccess::Output ? mode == kOutputMode : mode == kInputMode);
  if (!ok) raise_error(Err::BadFileMode);
  select_file(in, f.number());
}

}  // namespace tarvic
