// Any bytes as a program file: LOAD must take them as a tokenized (0xFF) and as a protected
// (0xFE) program, or refuse them with a designed error, and LIST what it took, never crashing,
// hanging or reading outside the Workspace.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "core/direct_mode.h"
#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "platform/machine.h"

using namespace tarvic;

namespace {

// The files live in a folder of their own, drive C:.
const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/tarvic-fuzz-load-XXXXXX";
    return std::string(::mkdtemp(tmpl) ? tmpl : "/tmp");
  }();
  return dir;
}

Interp& started() {
  static platform::Machine machine(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY));
  static Interp in(machine);
  static bool once = [] {
    machine.files.map_drive('C', folder());
    start_interpreter(in);
    return true;
  }();
  (void)once;
  return in;
}

void type(Interp& in, const std::string& line) {
  try {
    direct_mode_line(in, line);
  } catch (const BasicError&) {
  } catch (const InterpreterExit&) {
    in.machine.memory.set_byte(0x50F, 1);  // the exit cleared the running mark: keep going
  }
}

void write_file(const std::string& path, uint8_t mark, const uint8_t* data, size_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  bool ok = ::write(fd, &mark, 1) == 1 && ::write(fd, data, size) == static_cast<ssize_t>(size);
  (void)ok;
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Interp& in = started();
  const std::string path = folder() + "/F.BAS";
  for (uint8_t mark : {uint8_t{0xFF}, uint8_t{0xFE}}) {
    write_file(path, mark, data, size);
    in.CurrentLine = kDirectLine;
    type(in, "NEW");
    type(in, "LOAD \"F\"");
    type(in, "LIST");
  }
  return 0;
}
