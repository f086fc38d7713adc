// The synthesis of the two sound paths into one 16-bit mono stream. The synthesiser keeps its
// own copy of every sound register, changed by the timeline's time-stamped changes as the
// rendering reaches their times; so what is heard follows the writes exactly, whenever the
// rendering runs. Machine time maps to samples exactly (sample n starts at clock
// n * kTimerHz / rate): under the virtual clock a recording is the same sample for sample.
//
// What the ear gets (the hardware's inner working is ours to choose):
// - the generator: three square-wave tones (a period P toggles every P steps of a 223,720 Hz
//   step clock, so it sounds at 111860 / P Hz), a 17-bit noise shift register stepped at
//   111860 / N Hz, the mixer's AND of tone and noise per voice (a voice with both off holds its
//   level), 16 logarithmic amplitude steps (3 dB each, 0 silent), and an envelope of 16 steps
//   at 111860 / E steps a second with the 16 shapes of register 13's bits (continue, attack,
//   alternate, hold). It is heard while port 0x61 bit 4 routes it to the speaker.
// - the speaker: timer channel 2's square wave at 1193182 / count Hz in mode 3 while port 0x61
//   bits 0 (the gate) and 1 (the data) are set; bit 1 alone holds the cone out. It is heard
//   while the BIOS's sound source is the timer (0).
// Each square wave is averaged over the sample it falls in, which keeps high notes clean; a
// gentle high-pass keeps held levels from sitting on the line.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/sound_timeline.h"

namespace tarvic::platform {

class AudioSynth {
 public:
  static constexpr int kDefaultRate = 44100;
  AudioSynth(SoundTimeline& timeline, int rate = kDefaultRate);

  int rate() const { return rate_; }
  // Appends the samples that end at or before machine time `until` to `out`.
  void render(uint64_t until, std::vector<int16_t>& out);
  // The same time passes with nothing rendered (no one listens): the changes are applied.
  void skip(uint64_t until);
  // The clock starts again from 0 (the virtual clock is chosen): the changes made so far are
  // taken as they stand, and the next sample is the first of the new time.
  void restart();
  // Machine time where the next sample starts.
  uint64_t position() const { return sample_start(next_); }

  // The state as the synthesis holds it, for tests.
  uint8_t generator_register(uint8_t r) const { return regs_[r & 15]; }
  unsigned envelope_level() const;

 private:
  struct Tone {
    uint32_t count = 0;  // 16.16 steps into the current half period
    bool high = true;
  };
  uint64_t sample_start(uint64_t n) const;
  void apply_until(uint64_t t);
  void apply(const SoundEvent& e);
  int16_t next_sample();
  static double tone_average(Tone& t, uint32_t half, uint32_t inc);
  void step_noise(uint32_t steps);
  void step_envelope(uint32_t steps);
  void restart_envelope();

  SoundTimeline& timeline_;
  int rate_;
  uint64_t next_ = 0;   // the next sample's index
  uint32_t step_inc_;   // generator steps per sample, 16.16
  uint32_t clock_inc_;  // timer input clocks per sample, 16.16

  std::array<uint8_t, 16> regs_{};
  std::array<Tone, 3> tones_{};
  uint32_t noise_count_ = 0, noise_lfsr_ = 1;
  bool noise_bit_ = true;
  uint32_t env_count_ = 0;
  uint8_t env_step_ = 0;
  bool env_attack_ = false, env_holding_ = false;

  uint16_t ch2_count_ = 0;
  uint8_t ch2_mode_ = 3;
  bool ch2_counting_ = true;
  Tone ch2_{};
  uint8_t gate_ = 0;
  uint8_t source_ = 0;

  double hp_in_ = 0, hp_out_ = 0;  // the high-pass filter's last input and output
};

}  // namespace tarvic::platform
