// The speed governor: holds the interpreter to at most a given number of statements a second,
// on the host's monotonic clock, for old programs whose timing rests on delay loops. The
// interpreter reports its statement count every few statements (interval()); the pacer sleeps
// when the count runs ahead of the clock. Time stays the host's, so TIMER and the sound player
// keep real time; after a long wait (input, a sound queue) the pacer starts its reckoning anew
// rather than letting the program race to catch up.
#pragma once
#include <chrono>
#include <cstdint>

namespace tarvic::platform {

class Pacer {
 public:
  // Statements a second; 0 runs free.
  void set_rate(uint32_t per_second);
  bool on() const { return rate_ != 0; }
  // Statements between two calls of pace: about a hundred checks a second, at most 64 apart.
  uint32_t interval() const { return interval_; }
  // `statements` is the count executed so far; sleeps until the clock has caught up with it.
  void pace(uint64_t statements);

 private:
  using Clock = std::chrono::steady_clock;
  uint32_t rate_ = 0;
  uint32_t interval_ = 64;
  bool started_ = false;
  uint64_t base_statements_ = 0;
  Clock::time_point base_time_;
};

}  // namespace tarvic::platform
