// A small analysis of recorded sound for the tests: where the sound is (runs of samples above a
// threshold) and what it is (the frequency by rising zero crossings, the strength of a given
// frequency by the Goertzel filter). Recordings are judged by what is heard, never by bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tarvic::test {

struct Recording {
  int rate = 0;
  std::vector<int16_t> samples;
};
// The mono 16-bit WAV at path; rate 0 when it cannot be read.
Recording read_wav(const std::string& path);

struct Sounding {
  size_t begin, end;  // samples [begin, end)
};
// Runs where the signal's peak over 1 ms windows is above `threshold`; silences shorter than
// `bridge_ms` inside a run do not end it.
std::vector<Sounding> sounding_runs(const Recording& r, int threshold = 600, double bridge_ms = 3);

// The frequency by rising zero crossings between the samples, 10% trimmed from each end.
double frequency(const Recording& r, Sounding run);
// The magnitude of `hz` in the run (0..1 for a full-scale sine).
double strength(const Recording& r, Sounding run, double hz);
// Samples to timer ticks of the player (1193182 / 2048 a second).
double player_ticks(const Recording& r, size_t samples);

}  // namespace tarvic::test
