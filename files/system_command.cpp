#include "files/system_command.h"

#include "core/exit_path.h"
#include "core/statement_loop.h"

namespace tarvic {

void stmt_system(Interp& in) {
  expect_statement_end(in);
  // The exit path closes every file and shuts the devices down (the printer's output reaches
  // its host file).
  exit_interpreter(in, ExitKind::System);
}

}  // namespace tarvic
