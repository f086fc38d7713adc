// Music as it is heard: short pieces recorded by tarvic itself (--virtual-clock --wav) and
// analysed for their notes' onsets, lengths and frequencies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_paths.h"
#include "support/wav_analysis.h"

namespace tarvic::test {
namespace {

// The frequency PLAY gives a note: octave 6's table halved (6 - octave) times, rounded.
double note_hz(int octave, int semitone) {
  static constexpr int kOctave6[] = {4186, 4435, 4699, 4978, 5274, 5588,
                                     5920, 6272, 6645, 7040, 7459, 7902};
  int t = kOctave6[semitone], shift = 6 - octave;
  // Octave 4's C: 4186 >> 2 is 1046 and the last bit shifted out is 1, which gives 1047. Octave 6
  // is returned apart because shift - 1 would be negative there; octave must not exceed 6.
  return shift == 0 ? t : (t >> shift) + ((t >> (shift - 1)) & 1);
}
// What the hardware makes of it.
double generator_hz(double f) {
  // The divider is cut to a whole number: 1047 Hz gives 106 and so 1055.3 Hz, 0.8% higher, which
  // is more than the 0.5% expect_scale allows.
  return 111860.0 / static_cast<int>(111860 / f);
}
double speaker_hz(double f) {
  return 1193182.0 / static_cast<int>(1193180 / f);
}

std::string wav_path(const std::string& name) {
  // The process id keeps test processes that run side by side from sharing a file.
  return ::testing::TempDir() + "tarvic_" + name + "_" + std::to_string(::getpid()) + ".wav";
}

Recording record(const std::string& name, const std::string& program) {
  std::string path = wav_path(name);
  ProcessResult p = run_process(
      {tarvic_binary(), "--virtual-clock", "--display", "none", "--wav", path}, program);
  // EXPECT, not ASSERT: the bare return in ASSERT does not compile in a function that returns a
  // value.
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.err, "");
  Recording r = read_wav(path);
  EXPECT_EQ(r.rate, 44100) << path;
  std::remove(path.c_str());
  return r;
}

constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11, 0};  // C D E F G A B >C

void expect_scale(const Recording& r, double (*heard)(double)) {
  std::vector<Sounding> runs = sounding_runs(r);
  ASSERT_EQ(runs.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    double want = heard(note_hz(i == 7 ? 5 : 4, kScale[i]));
    EXPECT_NEAR(frequency(r, runs[i]), want, want * 0.005) << "note " << i;
    // 262 is about seven eighths of the 299 ticks from onset to onset; the rest is the silence
    // between notes.
    EXPECT_NEAR(player_ticks(r, runs[i].end - runs[i].begin), 262, 1.5) << "note " << i;
    if (i > 0) {
      EXPECT_NEAR(player_ticks(r, runs[i].begin - runs[i - 1].begin), 299, 1.0) << "note " << i;
    }
  }
}

TEST(SoundWav, AScaleOnTheGenerator) {
  expect_scale(record("generator_scale", "SOUND ON:PLAY \"T120 L4 CDEFGAB>C\"\n"), generator_hz);
}

TEST(SoundWav, AScaleOnTheSpeakerWithSilentGaps) {
  Recording r = record("speaker_scale", "PLAY \"T120 L4 CDEFGAB>C\"\n");
  expect_scale(r, speaker_hz);
  std::vector<Sounding> runs = sounding_runs(r);
  for (size_t i = 1; i < runs.size(); ++i) {
    int peak = 0;
    // Leaves out the notes' edges, 400 samples (9 ms) after one and 200 before the next. Adding to
    // s, rather than subtracting from begin, avoids unsigned wrap-around.
    for (size_t s = runs[i - 1].end + 400; s + 200 < runs[i].begin; ++s)
      peak = std::max(peak, std::abs(int{r.samples[s]}));
    EXPECT_LT(peak, 150) << "gap " << i;  // below -45 dB: the last half wave's fading tail
  }
}

TEST(SoundWav, ThreeVoicesOfAChordStartTogether) {
  Recording r = record("chord", "SOUND ON:PLAY \"L2C\",\"L2E\",\"L2G\"\n");
  std::vector<Sounding> runs = sounding_runs(r);
  // Voices that overlap form one run even if one starts late, so the strengths are also taken over
  // the first 10 ms.
  ASSERT_EQ(runs.size(), 1u);
  Sounding start{runs[0].begin, runs[0].begin + 441};  // the first 10 ms
  for (int semitone : {0, 4, 7})
    EXPECT_GT(strength(r, start, generator_hz(note_hz(4, semitone))), 0.08) << semitone;
  // Measured over the whole run, because 10 ms separates only pitches some 100 Hz apart and D is
  // little further than that from C.
  EXPECT_LT(strength(r, runs[0], generator_hz(note_hz(4, 2))), 0.01);  // D is not in it
}

TEST(SoundWav, AnEnvelopeDecaysOnce) {
  Recording r = record("envelope", "SOUND ON:PLAY \"V16 QS0 QP2000 L1 C\"\n");
  std::vector<Sounding> runs = sounding_runs(r, 300);
  ASSERT_EQ(runs.size(), 1u);
  // 16 steps of 3 dB, then silence, long before the note's 1.8 s are over.
  double seconds = static_cast<double>(runs[0].end - runs[0].begin) / r.rate;
  EXPECT_LT(seconds, 16 * 2000 / 111860.0);
  EXPECT_GT(seconds, 0.1);
  auto peak = [&](double from, double to) {
    int p = 0;
    for (size_t s = runs[0].begin + static_cast<size_t>(from * r.rate);
         s < runs[0].begin + static_cast<size_t>(to * r.rate); ++s)
      p = std::max(p, std::abs(int{r.samples[s]}));
    return p;
  };
  // A step lasts 2000 / 111860 s, or 17.9 ms, so at 150 ms eight steps have passed: 24 dB, about a
  // factor of 16.
  EXPECT_GT(peak(0, 0.03), 2 * peak(0.15, 0.18));
}

TEST(SoundWav, NoiseSoundsForItsDuration) {
  Recording r = record("noise", "SOUND ON:NOISE 1,5,10:FOR I=1 TO 30:NEXT\n");
  std::vector<Sounding> runs = sounding_runs(r, 600, 20);
  ASSERT_EQ(runs.size(), 1u);
  // The duration 10 is expected as 320 player ticks, 32 for each unit.
  EXPECT_NEAR(player_ticks(r, runs[0].end - runs[0].begin), 320, 3);
}

TEST(SoundWav, BeepIsEightHundredHertzForAThirdOfASecond) {
  Recording r = record("beep", "BEEP:FOR I=1 TO 10:NEXT\n");
  std::vector<Sounding> runs = sounding_runs(r);
  ASSERT_EQ(runs.size(), 1u);
  // 1193180 / 800 is cut to 1491, so the speaker gives 800.26 Hz.
  EXPECT_NEAR(frequency(r, runs[0]), speaker_hz(800), 4);
  EXPECT_NEAR(player_ticks(r, runs[0].end - runs[0].begin), 192, 1.5);
}

TEST(SoundWav, TheRecordingIsTheSameEveryTime) {
  const std::string piece = "SOUND ON:PLAY \"MBL16CDE\",\"O2L8G\":NOISE 2,3,2:FOR I=1 TO 20:NEXT\n";
  Recording a = record("repeat_a", piece), b = record("repeat_b", piece);
  // Two empty recordings would compare equal and prove nothing.
  EXPECT_FALSE(a.samples.empty());
  EXPECT_EQ(a.samples, b.samples);
}

TEST(SoundWav, AnUnwritableRecordingIsOneLineAndTheProgramRunsOn) {
  // Not through record(), which expects an empty standard error and a file to read.
  ProcessResult p = run_process({tarvic_binary(), "--virtual-clock", "--display", "none", "--wav",
                                 "/nonexistent-folder/x.wav"},
                                "BEEP:PRINT 42\n");
  EXPECT_EQ(p.status, 0);
  EXPECT_NE(p.out.find(" 42"), std::string::npos);
  EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
}

}  // namespace
}  // namespace tarvic::test
