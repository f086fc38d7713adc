#include "platform/audio_synth.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/sound_generator.h"
#include "platform/sound_source.h"
#include "platform/speaker_gate.h"

namespace tarvic::platform {

namespace {

constexpr uint32_t kStepHz = 2 * SoundGenerator::kToneClock;  // the tone's half-period clock
constexpr double kVoicePeak = 6500.0;                         // one voice at amplitude 15
constexpr double kSpeakerPeak = 8000.0;                       // the speaker's cone fully out
constexpr double kHighPass = 0.9985;                          // about 10 Hz at 44.1 kHz

// Amplitude step v (0-15): 3 dB a step below full, 0 silent.
constexpr std::array<double, 16> make_levels() {
  std::array<double, 16> a{};
  double v = 1.0;
  for (int i = 15; i >= 1; --i) {
    a[static_cast<size_t>(i)] = v;
    v *= 0.70794578;  // -3 dB
  }
  return a;
}
constexpr std::array<double, 16> kLevels = make_levels();

uint32_t at_least_one(uint32_t v) {
  return v == 0 ? 1 : v;
}

}  // namespace

AudioSynth::AudioSynth(SoundTimeline& timeline, int rate)
    : timeline_(timeline),
      rate_(rate),
      step_inc_(static_cast<uint32_t>((uint64_t{kStepHz} << 16) / static_cast<uint64_t>(rate))),
      clock_inc_(
          static_cast<uint32_t>((uint64_t{Clock::kTimerHz} << 16) / static_cast<uint64_t>(rate))) {
  regs_[SoundGenerator::Mixer] = 0xFF;
}

uint64_t AudioSynth::sample_start(uint64_t n) const {
  return n / static_cast<uint64_t>(rate_) * Clock::kTimerHz +
         n % static_cast<uint64_t>(rate_) * Clock::kTimerHz / static_cast<uint64_t>(rate_);
}

void AudioSynth::apply(const SoundEvent& e) {
  switch (e.what) {
    case SoundChange::GeneratorRegister:
      regs_[e.reg & 15] = static_cast<uint8_t>(e.value);
      if ((e.reg & 15) == SoundGenerator::EnvelopeShape) restart_envelope();
      return;
    case SoundChange::Channel2Count:
      ch2_count_ = e.value;
      ch2_ = Tone{};  // a new count starts a new period
      ch2_counting_ = true;
      return;
    case SoundChange::Channel2Mode:
      ch2_mode_ = static_cast<uint8_t>(e.value);
      ch2_counting_ = false;  // a control word stops the counter until its count comes
      return;
    case SoundChange::SpeakerGate:
      gate_ = static_cast<uint8_t>(e.value);
      return;
    case SoundChange::SourceSelect:
      source_ = static_cast<uint8_t>(e.value);
      return;
  }
}

void AudioSynth::apply_until(uint64_t t) {
  while (!timeline_.empty() && timeline_.front().at < t) {
    apply(timeline_.front());
    timeline_.pop();
  }
}

void AudioSynth::render(uint64_t until, std::vector<int16_t>& out) {
  while (sample_start(next_ + 1) <= until) {
    apply_until(sample_start(next_ + 1));
    out.push_back(next_sample());
    ++next_;
  }
}

void AudioSynth::skip(uint64_t until) {
  apply_until(until);
  while (sample_start(next_ + 1) <= until) ++next_;
  hp_in_ = hp_out_ = 0;
}

void AudioSynth::restart() {
  while (!timeline_.empty()) {
    apply(timeline_.front());
    timeline_.pop();
  }
  next_ = 0;
  hp_in_ = hp_out_ = 0;
}

void AudioSynth::restart_envelope() {
  env_count_ = 0;
  env_step_ = 0;
  env_attack_ = regs_[SoundGenerator::EnvelopeShape] & 4;
  env_holding_ = false;
}

unsigned AudioSynth::envelope_level() const {
  return env_attack_ ? env_step_ : 15u - env_step_;
}

// One step of the envelope's 16: at the end of a cycle the shape's bits decide what follows.
void AudioSynth::step_envelope(uint32_t steps) {
  const uint8_t shape = regs_[SoundGenerator::EnvelopeShape];
  constexpr uint8_t kContinue = 8, kAlternate = 2, kHold = 1;
  while (steps-- && !env_holding_) {
    if (++env_step_ <= 15) continue;
    if (!(shape & kContinue)) {  // one slope, then silence
      env_holding_ = true;
      env_attack_ = true;
      env_step_ = 0;
    } else if (shape & kHold) {  // one slope, then hold its end (or the other end)
      env_holding_ = true;
      if (shape & kAlternate) env_attack_ = !env_attack_;
      env_step_ = 15;
    } else {  // repeat, turning round when alternating
      if (shape & kAlternate) env_attack_ = !env_attack_;
      env_step_ = 0;
    }
  }
}

// 17-bit shift register; the feedback is bit 0 XOR bit 3.
void AudioSynth::step_noise(uint32_t steps) {
  while (steps--) {
    uint32_t fb = (noise_lfsr_ ^ (noise_lfsr_ >> 3)) & 1;
    noise_lfsr_ = (noise_lfsr_ >> 1) | (fb << 16);
  }
  noise_bit_ = noise_lfsr_ & 1;
}

// The square wave's mean (-1..1) over one sample of `inc` steps (16.16); `half` is its half
// period in the same units.
double AudioSynth::tone_average(Tone& t, uint32_t half, uint32_t inc) {
  if (half < inc) {  // above half the sample rate nobody hears it: its mean, which is silence
    uint64_t pos = uint64_t{t.count} + inc;
    if ((pos / half) & 1) t.high = !t.high;
    t.count = static_cast<uint32_t>(pos % half);
    return 0;
  }
  int64_t acc = 0;
  uint32_t left = inc;
  while (t.count + left >= half) {
    uint32_t seg = half - t.count;
    acc += t.high ? seg : -int64_t{seg};
    left -= seg;
    t.count = 0;
    t.high = !t.high;
  }
  t.count += left;
  acc += t.high ? left : -int64_t{left};
  return static_cast<double>(acc) / inc;
}

int16_t AudioSynth::next_sample() {
  double mix = 0;
  // The generator's counters run whether or not it is heard.
  const uint8_t mixer = regs_[SoundGenerator::Mixer];
  {
    uint32_t noise_half = at_least_one(regs_[SoundGenerator::NoisePeriod]) * 2u << 16;
    noise_count_ += step_inc_;
    uint32_t n = noise_count_ / noise_half;
    noise_count_ %= noise_half;
    if (n) step_noise(n);
    uint32_t env_half =
        at_least_one(regs_[SoundGenerator::EnvelopeLow] | regs_[SoundGenerator::EnvelopeHigh] << 8);
    uint64_t env_steps = uint64_t{env_count_} + step_inc_;
    uint64_t per = uint64_t{env_half} * 2u << 16;
    if (env_steps >= per) step_envelope(static_cast<uint32_t>(env_steps / per));
    env_count_ = static_cast<uint32_t>(env_steps % per);
  }
  const bool generator_heard = gate_ & SpeakerGate::kGeneratorRoute;
  for (unsigned v = 0; v < 3; ++v) {
    uint32_t period = at_least_one(regs_[2 * v] | (regs_[2 * v + 1] & 15) << 8);
    double tone =
        tone_average(tones_[v], period << 16, step_inc_);  // always advanced: phase stays true
    if (!generator_heard) continue;
    uint8_t amp = regs_[SoundGenerator::Amplitude0 + v];
    unsigned level = amp & 0x10 ? envelope_level() : amp & 15u;
    if (level == 0) continue;
    const bool tone_on = !(mixer & (1u << v)), noise_on = !(mixer & (8u << v));
    double high;  // the fraction of the sample the voice's output is up
    if (tone_on && noise_on)
      high = noise_bit_ ? (tone + 1) / 2 : 0;
    else if (tone_on)
      high = (tone + 1) / 2;
    else if (noise_on)
      high = noise_bit_ ? 1 : 0;
    else
      high = 1;  // both off: the voice holds its level
    mix += (2 * high - 1) * kLevels[level] * kVoicePeak;
  }
  {
    double cone = 0;
    if (gate_ & SpeakerGate::kSpeakerData) {
      if (!ch2_counting_) {
        cone = 0;  // waiting for its count: the cone rests
      } else if ((gate_ & SpeakerGate::kGate2) && ch2_mode_ == 3) {
        uint32_t count = ch2_count_ == 0 ? 65536u : ch2_count_;
        // The square wave in timer clocks: half the count up, half down.
        cone = tone_average(ch2_, count << 15, clock_inc_);
      } else {
        cone = 1;
      }
    }
    if (source_ == SoundSourceSelect::kTimer) mix += cone * kSpeakerPeak;
  }
  double y = mix - hp_in_ + kHighPass * hp_out_;
  hp_in_ = mix;
  hp_out_ = y;
  return static_cast<int16_t>(std::clamp(std::lround(y), -32767L, 32767L));
}

}  // namespace tarvic::platform
