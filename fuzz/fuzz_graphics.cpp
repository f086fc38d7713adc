// Random graphics statements against a screen: the bytes choose a graphics mode and a line of
// PSET, LINE, CIRCLE, PAINT, VIEW, WINDOW, GET, PUT, POINT and PMAP with arguments near the
// edges of the screen and of the 16-bit range. Every statement must draw only inside the
// screen or give its designed error; the sanitizers must stay quiet.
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
  Interp& in = fuzz::started_interpreter();
  in.StdinRedirected = false;  // an error must not end the interpreter
  return in;
}

struct Bytes {
  const uint8_t* p;
  size_t n;
  uint8_t next() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
};

// A coordinate: mostly on the screen, sometimes at the edges of what a number can hold.
std::string coordinate(Bytes& b) {
  static const char* const kExtremes[] = {"-32768", "32767", "-1",  "0",   "511", "639",
                                          "1E30",   "-1E30", "0.5", "320", "212", "-32767"};
  uint8_t c = b.next();
  if (c < 200) return std::to_string(c * 3 - 50);
  return kExtremes[c % 12];
}

std::string pair(Bytes& b) {
  std::string s = (b.next() & 7) == 0 ? "STEP(" : "(";
  return s + coordinate(b) + "," + coordinate(b) + ")";
}

std::string colour(Bytes& b) {
  uint8_t c = b.next();
  return c < 240 ? std::to_string(c) : (c & 1 ? "" : "256");
}

std::string statement(Bytes& b) {
  switch (b.next() % 16) {
    case 0:
      return "PSET " + pair(b) + "," + colour(b);
    case 1:
      return "PRESET " + pair(b);
    case 2:
      return "LINE " + pair(b) + "-" + pair(b) + "," + colour(b);
    case 3:
      return "LINE " + pair(b) + "-" + pair(b) + "," + colour(b) + ",B,&H" +
             std::to_string(b.next() * 97);
    case 4:
      return "LINE -" + pair(b) + "," + colour(b) + ",BF";
    case 5:
      return "CIRCLE " + pair(b) + "," + coordinate(b) + "," + colour(b) + "," +
             std::to_string((b.next() - 128) / 20.0) + "," +
             std::to_string((b.next() - 128) / 20.0) + "," + std::to_string(b.next() / 50.0);
    case 6:
      return "PAINT " + pair(b) + "," + colour(b) + "," + colour(b);
    case 7:
      return "PAINT " + pair(b) + ",CHR$(" + std::to_string(b.next()) + ")+CHR$(" +
             std::to_string(b.next()) + ")," + colour(b) + ",CHR$(" + std::to_string(b.next()) +
             ")";
    case 8:
      return "VIEW " + pair(b) + "-" + pair(b) + "," + colour(b) + "," + colour(b);
    case 9:
      return "VIEW SCREEN " + pair(b) + "-" + pair(b);
    case 10:
      return "WINDOW " + pair(b) + "-" + pair(b);
    case 11:
      return "WINDOW SCREEN " + pair(b) + "-" + pair(b);
    case 12:
      return "GET " + pair(b) + "-" + pair(b) + ",A%";
    case 13: {
      static const char* const kActions[] = {"", ",PSET", ",PRESET", ",AND", ",OR", ",XOR"};
      return "PUT " + pair(b) + ",A%" + kActions[b.next() % 6];
    }
    case 14:
      return "X=POINT" + pair(b) + "+PMAP(" + coordinate(b) + "," + std::to_string(b.next() % 5) +
             ")";
    default:
      return b.next() & 1 ? "VIEW" : "WINDOW";
  }
}

void run_line(Interp& in, const std::string& line) {
  in.CurrentLine = kDirectLine;
  TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(line.c_str()));
  run_statements(in, t.text_ptr);
  in.Stop = StopKind::None;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Interp& in = started();
  Bytes b{data, size};
  clear_all(in, in.ProgramStart - 1);
  try {
    run_line(in, "SCREEN " + std::to_string(1 + b.next() % 5) + ":DIM A%(" +
                     std::to_string(b.next() * 40) + ")");
    for (int i = 0; i < 12 && b.n > 0; ++i) run_line(in, statement(b));
  } catch (const BasicError&) {
  } catch (const InterpreterExit&) {
    fuzz::keep_running(in);
  }
  return 0;
}
