// Expressions built from the input's bytes run in a small program twice: once with the decoded
// forms and once from the text only (the cache off). Both runs must end in the same state: the
// same error, line and position, the same program, variables and machine stack bytes.
#include <fcntl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/interp.h"
#include "fuzz_support.h"
#include "platform/machine.h"

using namespace tarvic;

namespace {

struct Session {
  platform::Machine machine{open("/dev/null", O_RDONLY), open("/dev/null", O_WRONLY)};
  Interp in{machine};
  explicit Session(bool decode) {
    start_interpreter(in);
    in.DecodeCache = decode;
  }
};

// The fragments an expression is made of: operands, operators, functions, brackets.
constexpr std::array<const char*, 48> kFragments = {
    "A",     "B%",    "C#",    "D(",    "E!",   "I",    "1",    "2.5",   "32767", "-32768",
    "1E38",  "0",     "&HFF",  "3#",    "+",    "-",    "*",    "/",     "^",     "\\",
    " MOD ", " AND ", " OR ",  " XOR ", "NOT ", "<",    "=",    ">",     "<=",    "<>",
    "(",     ")",     ",",     "SIN(",  "SQR(", "INT(", "ABS(", "LOG(",  "EXP(",  "CINT(",
    "SGN(",  "FIX(",  "CDBL(", "CSNG(", "ATN(", "F%(",  "K",    "1D300",
};

std::string expression(const uint8_t* data, size_t size) {
  std::string e;
  for (size_t i = 0; i < size && i < 24; ++i) e += kFragments[data[i] % kFragments.size()];
  return e;
}

void run(Interp& in, const std::string& expr) {
  fuzz::type_line(in, "NEW");
  fuzz::type_line(in, "10 ON ERROR GOTO 90: A=3: B%=-2: C#=1/3: E!=0.5: DIM D(3), F%(2,2)");
  // The loops run each statement often enough to run from its statement form, where the
  // shapes with runs of their own (a function, a square, V op W, V relop W) meet what the
  // expression left in K.
  fuzz::type_line(in, "20 FOR I=0 TO 3: K=" + expr + ": D(I)=" + expr +
                          ": L=K^2: M=LOG(K): N=K+E!: D(I)=N: IF D(I)>0 THEN N=-N");
  fuzz::type_line(in, "25 NEXT");
  fuzz::type_line(in, "30 FOR J=0 TO 2: IF " + expr + " THEN K=K+1 ELSE K=K-1");
  fuzz::type_line(in, "32 IF K>A THEN 34");
  fuzz::type_line(in, "33 IF L<>M THEN N=N*2");
  fuzz::type_line(in, "34 NEXT");
  fuzz::type_line(in, "40 END");
  fuzz::type_line(in, "90 G=ERR: H=ERL: RESUME NEXT");
  fuzz::type_line(in, "RUN");
}

bool same_state(const Interp& a, const Interp& b) {
  if (a.ErrNumber != b.ErrNumber || a.ErrLine != b.ErrLine || a.ErrorPosition != b.ErrorPosition ||
      a.TextPtr != b.TextPtr || a.SP != b.SP || a.ArrayEnd != b.ArrayEnd ||
      a.ProgramStart != b.ProgramStart || a.StackTop != b.StackTop ||
      a.Const.code != b.Const.code || a.Const.after != b.Const.after ||
      a.Const.word != b.Const.word || a.LastFetch != b.LastFetch) {
    return false;
  }
  const uint8_t* pa = a.ws.data();
  const uint8_t* pb = b.ws.data();
  return std::memcmp(pa + a.ProgramStart, pb + b.ProgramStart, a.ArrayEnd - a.ProgramStart) == 0 &&
         std::memcmp(pa + a.SP, pb + b.SP, a.StackTop - a.SP) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session decoded(true), text(false);
  const std::string expr = expression(data, size);
  run(decoded.in, expr);
  run(text.in, expr);
  if (!same_state(decoded.in, text.in)) std::abort();
  return 0;
}
