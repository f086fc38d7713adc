// The synthesis heard through the devices' ports: tone and speaker frequencies, the envelope's
// sixteen shapes, the mixer's noise.
#include "platform/audio_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace tarvic::platform {
namespace {

constexpr uint64_t kSecond = Clock::kTimerHz;

void write_reg(Machine& m, uint8_t reg, uint8_t value) {
  m.ports.out8(SoundGenerator::kSelect, reg);
  m.ports.out8(SoundGenerator::kWrite, value);
}

std::vector<int16_t> render(Machine& m, uint64_t clocks) {
  std::vector<int16_t> out;
  m.synth.render(m.synth.position() + clocks, out);
  return out;
}

// Rising zero crossings, interpolated: the frequency over the samples given.
double measured_hz(const std::vector<int16_t>& s, int rate) {
  double first = -1, last = -1;
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      double t = static_cast<double>(i - 1) + -s[i - 1] / static_cast<double>(s[i] - s[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++n;
    }
  }
  return n < 2 ? 0 : (n - 1) * rate / (last - first);
}

int peak(const std::vector<int16_t>& s, size_t from = 0) {
  int p = 0;
  for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(int{s[i]}));
  return p;
}

void generator_on(Machine& m) {
  m.ports.out8(SpeakerGate::kPort, SpeakerGate::kGeneratorRoute);
}

TEST(AudioSynth, ATonePeriodSoundsAtTheGeneratorClockOverThePeriod) {
  for (uint16_t period : {14, 106, 213, 1711, 3023}) {
    Machine m;
    generator_on(m);
    write_reg(m, SoundGenerator::Mixer, 0xFE);  // tone on voice 0
    write_reg(m, 0, static_cast<uint8_t>(period));
    write_reg(m, 1, static_cast<uint8_t>(period >> 8));
    write_reg(m, SoundGenerator::Amplitude0, 15);
    double want = 111860.0 / period;
    double got = measured_hz(render(m, kSecond), m.synth.rate());
    EXPECT_NEAR(got, want, want * 0.005) << "period " << period;
  }
}

TEST(AudioSynth, TheSpeakerSoundsChannelTwosSquareWave) {
  for (uint16_t divisor : {1491, 4560, 9121, 29000}) {
    Machine m;
    m.ports.out8(Timer::kControl, 0xB6);
    m.ports.out8(Timer::kChannel2, static_cast<uint8_t>(divisor));
    m.ports.out8(Timer::kChannel2, static_cast<uint8_t>(divisor >> 8));
    m.ports.out8(SpeakerGate::kPort, SpeakerGate::kGate2 | SpeakerGate::kSpeakerData);
    double want = 1193180.0 / divisor;
    double got = measured_hz(render(m, kSecond), m.synth.rate());
    EXPECT_NEAR(got, want, want * 0.005) << "divisor " << divisor;
  }
}

TEST(AudioSynth, TheGateAndTheSourceSilenceTheSpeaker) {
  Machine m;
  m.ports.out8(Timer::kControl, 0xB6);
  m.ports.out8(Timer::kChannel2, 0xD3);
  m.ports.out8(Timer::kChannel2, 0x05);
  EXPECT_EQ(peak(render(m, kSecond / 10)), 0);  // the gate is shut
  m.ports.out8(SpeakerGate::kPort, SpeakerGate::kGate2 | SpeakerGate::kSpeakerData);
  EXPECT_GT(peak(render(m, kSecond / 10)), 4000);
  m.sound_source.select(2);  // the BIOS routes another source to the speaker
  EXPECT_LT(peak(render(m, kSecond / 10), 3000), 100);  // once the filter has settled
}

TEST(AudioSynth, ASecondOfSoundIsTheSameEveryTime) {
  auto once = [] {
    Machine m;
    m.clock.set_virtual(true);  // the writes stamped at the same machine times
    generator_on(m);
    write_reg(m, SoundGenerator::Mixer, 0xF0);
    write_reg(m, 0, 200);
    write_reg(m, SoundGenerator::NoisePeriod, 7);
    write_reg(m, SoundGenerator::Amplitude0, 12);
    return render(m, kSecond);
  };
  EXPECT_EQ(once(), once());
}

// Envelope levels at the middle of each of 48 steps (three cycles), as one character each:
// the level in hex.
std::string envelope_steps(uint8_t shape) {
  Machine m;
  constexpr uint16_t kPeriod = 11186;  // a step every 0.1 s
  write_reg(m, SoundGenerator::EnvelopeLow, static_cast<uint8_t>(kPeriod));
  write_reg(m, SoundGenerator::EnvelopeHigh, static_cast<uint8_t>(kPeriod >> 8));
  write_reg(m, SoundGenerator::EnvelopeShape, shape);
  std::string out;
  const uint64_t step = kSecond * kPeriod / SoundGenerator::kToneClock;
  std::vector<int16_t> samples;
  for (int i = 0; i < 48; ++i) {
    m.synth.render(step * static_cast<uint64_t>(i) + step / 2, samples);
    out += "0123456789ABCDEF"[m.synth.envelope_level()];
  }
  return out;
}

TEST(AudioSynth, TheEnvelopesSixteenShapes) {
  const std::string decay = "FEDCBA9876543210", attack = "0123456789ABCDEF";
  const std::string zeros(16, '0'), fifteens(16, 'F');
  struct Case {
    uint8_t shape;
    std::string steps;
  } cases[] = {
      {0, decay + zeros + zeros},     {3, decay + zeros + zeros},
      {4, attack + zeros + zeros},    {7, attack + zeros + zeros},
      {8, decay + decay + decay},     {9, decay + zeros + zeros},
      {10, decay + attack + decay},   {11, decay + fifteens + fifteens},
      {12, attack + attack + attack}, {13, attack + fifteens + fifteens},
      {14, attack + decay + attack},  {15, attack + zeros + zeros},
  };
  for (const Case& c : cases)
    EXPECT_EQ(envelope_steps(c.shape), c.steps) << "shape " << int{c.shape};
}

TEST(AudioSynth, TheMixerPutsNoiseOnAVoice) {
  Machine m;
  generator_on(m);
  write_reg(m, SoundGenerator::NoisePeriod, 4);
  write_reg(m, SoundGenerator::Amplitude0, 15);
  write_reg(m, SoundGenerator::Mixer, 0xFF);  // tone and noise off: the level is held
  render(m, kSecond / 5);                     // the filter settles on the held level
  EXPECT_LT(peak(render(m, kSecond / 10)), 200);
  write_reg(m, SoundGenerator::Mixer, 0xF7);  // noise on voice 0
  std::vector<int16_t> s = render(m, kSecond / 2);
  EXPECT_GT(peak(s), 3000);
  // Noise, not a tone: the gaps between rising crossings vary widely.
  std::vector<size_t> ups;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ups.push_back(i);
  ASSERT_GT(ups.size(), 50u);
  size_t lo = SIZE_MAX, hi = 0;
  for (size_t i = 1; i < ups.size(); ++i) {
    lo = std::min(lo, ups[i] - ups[i - 1]);
    hi = std::max(hi, ups[i] - ups[i - 1]);
  }
  EXPECT_GT(hi, 4 * lo);
}

}  // namespace
}  // namespace tarvic::platform
