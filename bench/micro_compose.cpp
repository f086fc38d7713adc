// The picture composer, frame by frame: a full text screen and the display processor's widest
// picture (the window composes one of these 60 times a second).
#include <benchmark/benchmark.h>

#include <vector>

#include "frontend/compose.h"

namespace {

using namespace tarvic::frontend;

// Times the conversion of prepared screen memory into a Picture, one whole frame per iteration.
// Setup fills that memory with a fixed pattern outside the timed loop, so every run composes the
// same content. The signals refer to the buffers by raw pointer, so the buffers must outlive the
// loop, and one Picture object receives every frame.
void BM_ComposeText80(benchmark::State& state) {
  std::vector<uint8_t> text(0x4000), font(2048);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>(i * 7 + 1);
  for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>(i * 13);
  CgaSignals s;
  s.memory = text.data();
  Picture p;
  for (auto _ : state) {
    compose_cga_text(s, font.data(), kShownPhase, p);
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_ComposeText80);

void BM_ComposeVdp512(benchmark::State& state) {
  std::vector<uint8_t> vram(0x20000), regs(64);
  for (size_t i = 0; i < vram.size(); ++i) vram[i] = static_cast<uint8_t>(i * 31);
  regs[0] = 0x0A, regs[1] = 0x43, regs[2] = 0x1F, regs[8] = 0x0B, regs[9] = 0x80;
  VdpSignals s{vram.data(), regs};
  Picture p;
  for (auto _ : state) {
    compose_vdp(s, p);
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_ComposeVdp512);

void BM_ComposeVdpBytes(benchmark::State& state) {
  std::vector<uint8_t> vram(0x20000), regs(64);
  for (size_t i = 0; i < vram.size(); ++i) vram[i] = static_cast<uint8_t>(i * 31);
  // Register 0 alone differs from the benchmark above, 0x0E against 0x0A, which adds bit 2; keep
  // the rest equal so the timings stay comparable.
  regs[0] = 0x0E, regs[1] = 0x43, regs[2] = 0x1F, regs[8] = 0x0B, regs[9] = 0x80;
  VdpSignals s{vram.data(), regs};
  Picture p;
  for (auto _ : state) {
    compose_vdp(s, p);
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_ComposeVdpBytes);

}  // namespace
