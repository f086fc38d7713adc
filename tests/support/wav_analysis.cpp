/*
 * Loads recorded samples, cuts them into half-open ranges where sound is heard, and measures a
 * range for its pitch or for how much of one pitch it holds. Positions are counted in samples and
 * turned into time or hertz through the recording's rate, so a range must be used with the
 * recording it came from. Nothing is kept between calls.
 */
#include "wav_analysis.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>

namespace tarvic::test {

Recording read_wav(const std::string& path) {
  Recording r;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return r;
  if (info.channels == 1) {
    r.samples.resize(static_cast<size_t>(info.frames));
    // The second resize drops the zero tail if fewer samples arrive than the header promised.
    r.samples.resize(static_cast<size_t>(sf_read_short(f, r.samples.data(), info.frames)));
    r.rate = info.samplerate;
  }
  sf_close(f);
  return r;
}

std::vector<Sounding> sounding_runs(const Recording& r, int threshold, double bridge_ms) {
  const size_t win = static_cast<size_t>(r.rate / 1000);
  const size_t bridge = static_cast<size_t>(bridge_ms * r.rate / 1000);
  std::vector<Sounding> runs;
  bool on = false;
  size_t start = 0, last_loud = 0;
  for (size_t i = 0; i + win <= r.samples.size(); i += win) {
    int p = 0;
    for (size_t j = i; j < i + win; ++j) p = std::max(p, std::abs(int{r.samples[j]}));
    if (p > threshold) {
      // Refine to the first loud sample of the window.
      size_t k = i;
      while (std::abs(int{r.samples[k]}) <= threshold) ++k;
      if (!on) {
        on = true;
        start = k;
      }
      // The end falls on a window boundary, while the start is exact to the sample.
      last_loud = i + win;
    } else if (on && i >= last_loud + bridge) {
      runs.push_back(Sounding{start, last_loud});
      on = false;
    }
  }
  if (on) runs.push_back(Sounding{start, last_loud});
  return runs;
}

double frequency(const Recording& r, Sounding run) {
  size_t trim = (run.end - run.begin) / 10;
  double first = -1, last = -1;
  int n = 0;
  for (size_t i = run.begin + trim + 1; i < run.end - trim; ++i) {
    int a = r.samples[i - 1], b = r.samples[i];
    if (a < 0 && b >= 0) {
      // Linear interpolation: a = -100 and b = 300 put the crossing 0.25 of a sample after i - 1.
      double t = static_cast<double>(i - 1) + -a / static_cast<double>(b - a);
      if (first < 0) first = t;
      last = t;
      ++n;
    }
  }
  // n crossings span n - 1 periods; fewer than two give no period, hence 0.
  return n < 2 ? 0 : (n - 1) * r.rate / (last - first);
}

double strength(const Recording& r, Sounding run, double hz) {
  const double w = 2 * M_PI * hz / r.rate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = run.begin; i < run.end; ++i) {
    double s0 = r.samples[i] / 32768.0 + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double power = s1 * s1 + s2 * s2 - c * s1 * s2;
  // A full-scale sine sums to about half the run's length, so 2 / length scales it to 1.
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(run.end - run.begin);
}

double player_ticks(const Recording& r, size_t samples) {
  return static_cast<double>(samples) / r.rate * 1193182.0 / 2048.0;
}

}  // namespace tarvic::test
