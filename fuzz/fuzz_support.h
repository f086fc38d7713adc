// What the fuzz targets share: a scratch folder for their files, one interpreter started once
// for the whole run, and typing a line as direct mode does, errors and exits taken in stride.
#pragma once
#include <fcntl.h>
#include <stdlib.h>

#include <string>

#include "core/direct_mode.h"
#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "platform/machine.h"

namespace tarvic::fuzz {

// A fresh folder under /tmp named after the target (made once; /tmp if it cannot be made).
inline const std::string& scratch_folder(const char* target) {
  static const std::string dir = [target] {
    std::string tmpl = std::string("/tmp/tarvic-fuzz-") + target + "-XXXXXX";
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string("/tmp");
  }();
  return dir;
}

// A machine without a console (standard input and output are /dev/null).
inline platform::Machine& null_console_machine() {
  static platform::Machine machine(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY));
  return machine;
}

// The interpreter, started once; `prepare` sets the machine up before the start.
template <typename Prepare>
Interp& started_interpreter(Prepare prepare) {
  static Interp in(null_console_machine());
  static bool once = [&] {
    prepare(in.machine);
    start_interpreter(in);
    return true;
  }();
  (void)once;
  return in;
}
inline Interp& started_interpreter() {
  return started_interpreter([](platform::Machine&) {});
}

// An exit (SYSTEM, the end of input) clears the running mark; the run goes on regardless.
inline void keep_running(Interp& in) {
  in.machine.memory.set_byte(0x50F, 1);
}

// A line typed in direct mode; errors and exits end only the line.
inline void type_line(Interp& in, const std::string& line) {
  try {
    direct_mode_line(in, line);
  } catch (const BasicError&) {
  } catch (const InterpreterExit&) {
    keep_running(in);
  }
}

}  // namespace tarvic::fuzz
