#include "core/exit_path.h"

#include "console/console_output.h"
#include "core/interp.h"
#include "platform/memory.h"

namespace tarvic {

void exit_interpreter(Interp& in, ExitKind kind) {
  (void)kind;  // files arrive with the file system; both paths close what is open
  // A text stream ends with a line end.
  if (in.StdoutRedirected) console_ensure_new_line(in);
  in.machine.memory.set_byte(platform::kRunningMark, 0);
  console_flush(in);
  throw InterpreterExit{};
}

}  // namespace tarvic
