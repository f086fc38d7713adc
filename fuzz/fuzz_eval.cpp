// Any bytes typed as an expression: evaluating it must give a value or one of the designed
// errors, never a crash, a hang or a read outside the Workspace.
#include <fcntl.h>

#include <cstdint>
#include <vector>

#include "core/clear.h"
#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "core/text_reader.h"
#include "core/tokenizer.h"
#include "platform/machine.h"
#include "values/eval.h"

using namespace tarvic;

namespace {
Interp& started() {
  static platform::Machine machine(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY));
  static Interp in(machine);
  static bool once = [] {
    start_interpreter(in);
    return true;
  }();
  (void)once;
  return in;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Interp& in = started();
  std::vector<uint8_t> line(data, data + size);
  for (uint8_t& b : line)
    if (b == 0) b = ' ';
  line.push_back(0);
  in.CurrentLine = kDirectLine;
  clear_all(in, in.ProgramStart - 1);
  try {
    TokenizedLine t = tokenize_line(in, line.data());
    in.TextPtr = t.text_ptr;
    next_char(in);
    eval_expr(in);
  } catch (const BasicError&) {
  } catch (const InterpreterExit&) {
    in.machine.memory.set_byte(0x50F, 1);  // the exit cleared the running mark: keep going
  }
  return 0;
}
