// Micro-benchmarks of sound and the command languages: a second of three-voice synthesis
// (noise and the envelope running too), and a DRAW of 1,000 commands on a graphics screen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/clear.h"
#include "core/interp.h"
#include "core/startup.h"
#include "core/statement_loop.h"
#include "core/tokenizer.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

void write_reg(platform::Machine& m, uint8_t reg, uint8_t value) {
  m.ports.out8(platform::SoundGenerator::kSelect, reg);
  m.ports.out8(platform::SoundGenerator::kWrite, value);
}

void BM_SynthesiseOneSecondThreeVoices(benchmark::State& state) {
  platform::Machine m;
  m.clock.set_virtual(true);
  m.ports.out8(platform::SpeakerGate::kPort, platform::SpeakerGate::kGeneratorRoute);
  write_reg(m, platform::SoundGenerator::Mixer, 0xF0);  // three tones, noise on voice 0
  const uint16_t periods[3] = {106, 134, 213};
  for (uint8_t v = 0; v < 3; ++v) {
    write_reg(m, static_cast<uint8_t>(2 * v), static_cast<uint8_t>(periods[v]));
    write_reg(m, static_cast<uint8_t>(2 * v + 1), 0);
    write_reg(m, static_cast<uint8_t>(8 + v), v == 2 ? 16 : 12);  // voice 2 on the envelope
  }
  write_reg(m, platform::SoundGenerator::NoisePeriod, 9);
  write_reg(m, platform::SoundGenerator::EnvelopeLow, 0x00);
  write_reg(m, platform::SoundGenerator::EnvelopeHigh, 0x04);
  write_reg(m, platform::SoundGenerator::EnvelopeShape, 14);
  std::vector<int16_t> out;
  out.reserve(48000);
  for (auto _ : state) {
    out.clear();
    m.synth.render(m.synth.position() + platform::Clock::kTimerHz, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_SynthesiseOneSecondThreeVoices)->Unit(benchmark::kMillisecond);

void run_line(Interp& in, const std::string& text) {
  in.CurrentLine = kDirectLine;
  TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(text.c_str()));
  run_statements(in, t.text_ptr);
}

// 1,000 commands: eight times a string of 124 short moves, and the eight X commands.
void BM_Draw1000Commands(benchmark::State& state) {
  std::FILE* out = std::tmpfile();
  platform::Machine m(0, fileno(out));
  m.clock.set_virtual(true);
  Interp in(m);
  start_interpreter(in);
  run_line(in, "SCREEN 1:A$=STRING$(62,\"R\")");
  std::string moves;
  for (int i = 0; i < 62; ++i) moves += "R1L1";
  run_line(in, "A$=\"" + moves + "\"");
  for (auto _ : state) run_line(in, "DRAW \"BM100,100XA$;XA$;XA$;XA$;XA$;XA$;XA$;XA$;\"");
  state.SetItemsProcessed(state.iterations() * 1000);
  std::fclose(out);
}
BENCHMARK(BM_Draw1000Commands)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvic
