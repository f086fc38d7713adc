// Any bytes as a PLAY string and as a DRAW string (the command-string scanner with each of its
// two tables): the designed errors, never a crash or a hang; X nested without end is error 7.
#include <fcntl.h>

#include <cstdint>
#include <string>

#include "core/clear.h"
#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "core/statement_loop.h"
#include "core/tokenizer.h"
#include "platform/machine.h"

using namespace tarvic;

namespace {
Interp& started() {
  static platform::Machine machine(open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY));
  static Interp in(machine);
  static bool once = [] {
    machine.clock.set_virtual(true);  // the player's waits pass at once
    start_interpreter(in);
    return true;
  }();
  (void)once;
  return in;
}

void run_line(Interp& in, const std::string& text) {
  in.CurrentLine = kDirectLine;
  clear_all(in, in.ProgramStart - 1);
  try {
    TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(text.c_str()));
    run_statements(in, t.text_ptr);
  } catch (const BasicError&) {
  } catch (const InterpreterExit&) {
    in.machine.memory.set_byte(0x50F, 1);  // the exit cleared the running mark: keep going
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Interp& in = started();
  std::string s;
  for (size_t i = 0; i < size && s.size() < 200; ++i)
    s += data[i] == 0 || data[i] == '"' || data[i] == '\n' ? ' ' : static_cast<char>(data[i]);
  // A$ names itself, so that X recursion is reachable.
  run_line(in, "A$=\"" + s + "\":SOUND " + (size & 1 ? "ON" : "OFF") + ":PLAY \"MB\"+A$");
  run_line(in, "SCREEN 1:A$=\"" + s + "\":DRAW A$");
  return 0;
}
