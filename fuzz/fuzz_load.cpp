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
#include "fuzz_support.h"
#include "platform/machine.h"

using namespace tarvic;

namespace {

// The files live in a folder of their own, drive C:.
const std::string& folder() {
  return fuzz::scratch_folder("load");
}

Interp& started() {
  return fuzz::started_interpreter([](platform::Machine& m) { m.files.map_drive('C', folder()); });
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
    fuzz::type_line(in, "NEW");
    fuzz::type_line(in, "LOAD \"F\"");
    fuzz::type_line(in, "LIST");
  }
  return 0;
}
