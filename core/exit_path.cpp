/*
 * Runs the shutdown steps in a fixed order, then throws, so control never returns to the caller.
 */
#include "core/exit_path.h"

#include "console/console_output.h"
#include "console/play.h"
#include "console/screen_editor.h"
#include "core/interp.h"
#include "files/channel.h"
#include "files/open_close.h"
#include "platform/memory.h"

namespace tarvic {

void exit_interpreter(Interp& in, ExitKind kind) {
  if (kind == ExitKind::System) close_all_files_quietly(in);
  // The hook is optional and runs before scr_end ends the screen.
  if (in.machine.last_picture) in.machine.last_picture();
  // A text stream ends with a line end.
  if (in.StdoutRedirected) console_ensure_new_line(in);
  in.Screen.scr_end(in.Editor.row);
  devices_shutdown(in);
  music_stop(in);
  in.machine.memory.set_byte(platform::kRunningMark, 0);
  // Flushed here because the throw leaves no later step.
  console_flush(in);
  throw InterpreterExit{};
}

}  // namespace tarvic
