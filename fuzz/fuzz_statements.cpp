// Short programs that damage themselves: each input byte pair picks a step (enter a line, POKE
// into the program or the variables, DELETE, MERGE, RENUM, LIST, RUN, SAVE and LOAD) and its
// argument. Whatever the POKEs did, the interpreter must give its designed errors and never
// read or write outside the Workspace. A program that runs on and on is stopped by the break
// key after a bounded number of statements.
#include <fcntl.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/direct_mode.h"
#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/startup.h"
#include "fuzz_support.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

using namespace tarvic;

namespace {

const std::string& folder() {
  return fuzz::scratch_folder("statements");
}

struct Session {
  platform::Machine machine{open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY)};
  Interp in{machine};
  int polls = 0;
  Session() {
    machine.files.map_drive('C', folder());
    machine.clock.set_virtual(true);  // the loop looks at the keys before every statement
    machine.host_poll = [this] {
      if (++polls == 2000) machine.keyboard.push(platform::HostKey::ctrl_break());
    };
    start_interpreter(in);
  }
};

Session& session() {
  static Session s;
  return s;
}

void type(Interp& in, const std::string& line) {
  fuzz::type_line(in, line);
  in.CurrentLine = kDirectLine;
}

// Statements a line may hold: jumps, loops, data, variables and strings that the POKEs hit.
constexpr std::array<const char*, 16> kStatements = {
    "PRINT A;B$",
    "A=A+1:B$=B$+\"X\"",
    "GOTO %",
    "GOSUB %",
    "RETURN",
    "IF A>3 THEN %",
    "FOR I=1 TO 3:NEXT",
    "DIM C(5):C(A MOD 5)=A",
    "DATA 1,\"two\",3",
    "READ A",
    "RESTORE %",
    "REM %",
    "ON A MOD 3 GOTO %,%",
    "WHILE A<5:A=A+1:WEND",
    "END",
    "B$=STRING$(20,65)",
};

std::string with_number(std::string s, unsigned n) {
  for (size_t p; (p = s.find('%')) != std::string::npos;) s.replace(p, 1, std::to_string(n));
  return s;
}

void step(Session& s, uint8_t op, uint8_t arg) {
  Interp& in = s.in;
  const unsigned line = 10u * (arg % 16 + 1);
  switch (op % 12) {
    case 0:
    case 1:
    case 2:
      type(in, std::to_string(line) + " " + with_number(kStatements[arg / 16], line));
      break;
    case 3: {  // a byte of the program, its end mark or the first variables
      unsigned span = in.SimpleVarStart - in.ProgramStart + 24u;
      unsigned at = in.ProgramStart + (arg * 7u) % span;
      type(in, "POKE " + std::to_string(at) + "," + std::to_string((arg * 37u) & 0xFF));
      break;
    }
    case 4:
      type(in, "DELETE " + std::to_string(line) + "-" + std::to_string(line + 10u * (arg / 64)));
      break;
    case 5:
      type(in, "MERGE \"M\"");
      break;
    case 6:
      type(in, "RENUM " + std::to_string(line) + "," + std::to_string(10u * (arg / 64)) + "," +
                   std::to_string(arg % 7 + 1));
      break;
    case 7:
      type(in, "LIST");
      break;
    case 8:
      s.polls = 0;
      type(in, arg & 1 ? "RUN" : "GOTO " + std::to_string(line));
      break;
    case 9:
      type(in, arg & 1 ? "SAVE \"M\",A" : "SAVE \"T\"");
      break;
    case 10:
      type(in, "LOAD \"T\"");
      break;
    case 11:
      type(in, std::to_string(line));  // an empty line deletes
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Session& s = session();
  type(s.in, "NEW");
  for (size_t i = 0; i + 1 < size && i < 128; i += 2) step(s, data[i], data[i + 1]);
  return 0;
}
