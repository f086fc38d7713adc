// Any bytes typed as an expression: evaluating it must give a value or one of the designed
// errors, never a crash, a hang or a read outside the Workspace.
#include <cstdint>
#include <vector>

#include "core/clear.h"
#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "core/text_reader.h"
#include "core/tokenizer.h"
#include "fuzz_support.h"
#include "values/eval.h"

using namespace tarvic;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Interp& in = fuzz::started_interpreter();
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
    fuzz::keep_running(in);
  }
  return 0;
}
