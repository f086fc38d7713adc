// Micro-benchmarks of the graphics statements on the display processor's 512 x 212 screen
// (SCREEN 4) and the adapter's 320 x 200 one (SCREEN 1): PAINT of the whole screen in a colour
// and with a tile, CIRCLE of radius 100, LINE across the screen. Each iteration runs one
// direct line through the statement loop, as a program would.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/interp.h"
#include "core/startup.h"
#include "core/statement_loop.h"
#include "core/tokenizer.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

struct Screen {
  int null_fd = ::open("/dev/null", O_RDWR);
  platform::Machine machine{null_fd, null_fd};
  Interp in{machine};

  explicit Screen(int mode) {
    start_interpreter(in);
    in.StdinRedirected = false;
    run("SCREEN " + std::to_string(mode));
  }
  ~Screen() { ::close(null_fd); }
  void run(const std::string& line) {
    in.CurrentLine = kDirectLine;
    TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(line.c_str()));
    run_statements(in, t.text_ptr);
    in.Stop = StopKind::None;
  }
};

// Two lines painted in turn, so that every iteration changes the whole screen.
void paint_whole_screen(benchmark::State& state, int mode, const char* first, const char* second) {
  Screen s(mode);
  bool odd = false;
  for (auto _ : state) {
    s.run((odd = !odd) ? first : second);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PaintSolid512(benchmark::State& state) {
  paint_whole_screen(state, 4, "PAINT (256,106),1,15", "PAINT (256,106),2,15");
}
void BM_PaintTile512(benchmark::State& state) {
  paint_whole_screen(state, 4, "PAINT (256,106),CHR$(1)+CHR$(2)+CHR$(3),15",
                     "PAINT (256,106),CHR$(4)+CHR$(5),15");
}
void BM_PaintSolid320(benchmark::State& state) {
  paint_whole_screen(state, 1, "PAINT (160,100),1,3", "PAINT (160,100),2,3");
}

void repeat(benchmark::State& state, int mode, const char* line) {
  Screen s(mode);
  for (auto _ : state) s.run(line);
}

void BM_Circle100_512(benchmark::State& state) {
  repeat(state, 4, "CIRCLE (256,106),100,9");
}
void BM_Circle100_320(benchmark::State& state) {
  repeat(state, 1, "CIRCLE (160,100),100,2");
}
void BM_LineAcross512(benchmark::State& state) {
  repeat(state, 4, "LINE (0,0)-(511,211),9");
}
void BM_LineAcross320(benchmark::State& state) {
  repeat(state, 1, "LINE (0,0)-(319,199),2");
}
// The statement loop's own cost, to subtract from the one-line figures above.
void BM_EmptyLine(benchmark::State& state) {
  repeat(state, 1, "REM");
}

BENCHMARK(BM_PaintSolid512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTile512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSolid320)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Circle100_512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Circle100_320)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineAcross512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineAcross320)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvic
