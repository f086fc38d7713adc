#include "files/system_command.h"

#include "core/exit_path.h"
#include "core/statement_loop.h"
#include "files/channel.h"

namespace tarvic {

void stmt_system(Interp& in) {
  expect_statement_end(in);
  // Every file is closed (the printer's output reaches its host file) before the exit.
  devices_shutdown(in);
  exit_interpreter(in, ExitKind::System);
}

}  // namespace tarvic
