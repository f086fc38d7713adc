// The display processor's block commands as the text driver uses them: scrolling a SCREEN 3
// or SCREEN 5 text window by one row (a byte copy of 24 rows and a byte fill of the last),
// driven through the ports.
#include <benchmark/benchmark.h>

#include <initializer_list>

#include "platform/vdp.h"

namespace {

using namespace tarvic::platform;
using namespace tarvic::platform::vdp;

void reg(Vdp& v, uint8_t n, uint8_t value) {
  v.out(kControl, value);
  v.out(kControl, 0x80 + n);
}

void command(Vdp& v, int sx, int sy, int dx, int dy, int w, int h, uint8_t cmd) {
  reg(v, kRegIndirect, kRegSourceX);
  for (int word : {sx, sy, dx, dy, w, h}) {
    v.out(kIndirect, static_cast<uint8_t>(word));
    v.out(kIndirect, static_cast<uint8_t>(word >> 8));
  }
  for (uint8_t b : {uint8_t{0}, uint8_t{0}, cmd}) v.out(kIndirect, b);
}

void scroll(benchmark::State& state, uint8_t mode) {
  Vdp v;
  reg(v, kRegMode0, mode);
  for (auto _ : state) {
    command(v, 0, 8, 0, 0, 240, 24 * 8, kCmdByteCopy);
    command(v, 0, 0, 0, 24 * 8, 240, 8, kCmdByteFill);
    benchmark::DoNotOptimize(v.memory()[0]);
  }
}

void BM_VdpScrollScreen3(benchmark::State& state) {
  scroll(state, 0x06);
}
void BM_VdpScrollScreen5(benchmark::State& state) {
  scroll(state, 0x0E);
}
BENCHMARK(BM_VdpScrollScreen3);
BENCHMARK(BM_VdpScrollScreen5);

}  // namespace
