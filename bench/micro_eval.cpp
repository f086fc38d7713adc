// Micro-benchmarks of the evaluator's hot path: expressions over simple variables and arrays,
// variable lookup among many variables, assignment, and string building with collections.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/interp.h"
#include "core/text_reader.h"
#include "core/tokenizer.h"
#include "platform/machine.h"
#include "values/eval.h"
#include "values/eval_state.h"
#include "values/statements.h"
#include "values/strings.h"

namespace tarvic {
namespace {

// Runs BASIC text directly through the evaluator and the LET statement, without the statement
// loop. Each benchmark builds its own interpreter, creates variables with run(), then tokenizes
// the measured text last, because only the latest start position is kept. The timed loop rewinds
// to that position before every evaluation, so tokenizing is not measured.
struct Bench {
  std::FILE* out = std::tmpfile();
  platform::Machine machine{0, fileno(out)};
  Interp in{machine};
  uint16_t start = 0;

  Bench() {
    in.ProgramStart = 0x1000;
    in.ws.set_word(in.ProgramStart, 0);
    // The zero word at 0x1000 stands for an empty program, so variables begin at 0x1002 with no
    // arrays yet.
    in.SimpleVarStart = in.ArrayStart = in.ArrayEnd = in.ProgramStart + 2;
    in.StackTop = 0xFFF0;
    in.StackLimit = in.StackTop - 512;
    in.StringTop = in.StackLimit - 2;
    in.StringFree = in.StringTop;
    in.SP = in.StackTop - 2;
    in.CurrentLine = kDirectLine;
    reset_values(in);
    reset_value_stack(in);
  }
  ~Bench() { std::fclose(out); }

  void run(const std::string& text) {
    tokenize(text);
    // Handles assignments only: "A=1.5:B%=7:C#=2" makes three passes, and the first character
    // other than a colon ends the loop.
    for (;;) {
      stmt_let(in);
      if (current_char(in) != ':') break;
      next_char(in);
    }
  }
  void tokenize(const std::string& text) {
    start = tokenize_line(in, reinterpret_cast<const uint8_t*>(text.c_str())).text_ptr;
    in.TextPtr = start;
    next_char(in);
  }
  // Evaluation moves TextPtr forward, so each iteration must restore it and fetch the first
  // character again.
  void rewind() {
    in.TextPtr = start;
    next_char(in);
  }
};

void BM_EvalArithmetic(benchmark::State& state) {
  Bench b;
  b.run("A=1.5:B%=7:C#=2");
  // Mixes three variable types; the result is 3 + 21 - 0.5 + 4.5 = 28.
  b.tokenize("A*2+B%*3-C#/4+(A-1)*(B%+2)");
  for (auto _ : state) {
    b.rewind();
    benchmark::DoNotOptimize(eval_expr(b.in));
  }
}
BENCHMARK(BM_EvalArithmetic);

void BM_EvalIntegerCompare(benchmark::State& state) {
  Bench b;
  b.run("I%=5:N%=100");
  b.tokenize("I%<N% AND I%>=0");
  for (auto _ : state) {
    b.rewind();
    benchmark::DoNotOptimize(eval_expr(b.in));
  }
}
BENCHMARK(BM_EvalIntegerCompare);

void BM_LookupAmongFiftyVariables(benchmark::State& state) {
  Bench b;
  for (int i = 0; i < 50; ++i) {
    std::string line = "V";
    line.append(std::to_string(i)).append("=1");
    b.run(line);
  }
  b.tokenize("V49+V25");
  for (auto _ : state) {
    b.rewind();
    benchmark::DoNotOptimize(eval_expr(b.in));
  }
}
BENCHMARK(BM_LookupAmongFiftyVariables);

void BM_ArrayElement(benchmark::State& state) {
  Bench b;
  // No DIM keyword here, since stmt_dim is called directly and starts at the array name.
  b.tokenize("M(20,20)");
  stmt_dim(b.in);
  b.run("I=3:J=4");
  b.tokenize("M(I,J)+M(J,I)");
  for (auto _ : state) {
    b.rewind();
    benchmark::DoNotOptimize(eval_expr(b.in));
  }
}
BENCHMARK(BM_ArrayElement);

void BM_Assignment(benchmark::State& state) {
  Bench b;
  b.run("X=0");
  b.tokenize("X=X+1");
  for (auto _ : state) {
    b.rewind();
    stmt_let(b.in);
  }
}
BENCHMARK(BM_Assignment);

void BM_StringBuildingWithCollections(benchmark::State& state) {
  Bench b;
  b.run("A$=\"\":B$=\"KEEP\"");
  // A$ grows by 6 characters per pass to 198 after 33; from the 34th on, LEFT$ cuts it to 200.
  b.tokenize("A$=LEFT$(A$+B$+\"XY\",200)");
  for (auto _ : state) {
    b.rewind();
    stmt_let(b.in);
  }
}
BENCHMARK(BM_StringBuildingWithCollections);

}  // namespace
}  // namespace tarvic
