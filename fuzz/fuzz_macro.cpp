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
#include "fuzz_support.h"
#include "platform/machine.h"

using namespace tarvic;

namespace {
Interp& started() {
  // The player's waits pass at once on the virtual clock.
  return fuzz::started_interpreter([](platform::Machine& m) { m.clock.set_virtual(true); });
}

void run_line(Interp& in, const std::string& text) {
  in.CurrentLine = kDirectLine;
  clear_all(in, in.ProgramStart - 1);
  try {
    TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(text.c_str()));
    run_statements(in, t.text_ptr);
  } catch (const BasicError&) {
  } catch (const InterpreterExit&) {
    fuzz::keep_running(in);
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
