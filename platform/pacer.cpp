#include "platform/pacer.h"

#include <algorithm>
#include <thread>

namespace tarvic::platform {

namespace {
// Behind the schedule by more than this, the program has been waiting, not running slowly.
constexpr std::chrono::milliseconds kRebase{50};
// Sleeps shorter than this cost more in wake-up than they pace.
constexpr std::chrono::microseconds kMinSleep{500};
}  // namespace

void Pacer::set_rate(uint32_t per_second) {
  rate_ = per_second;
  interval_ = per_second == 0 ? 64 : std::clamp<uint32_t>(per_second / 100, 1, 64);
  started_ = false;
}

void Pacer::pace(uint64_t statements) {
  if (rate_ == 0) return;
  Clock::time_point now = Clock::now();
  if (!started_ || statements < base_statements_) {
    started_ = true;
    base_statements_ = statements;
    base_time_ = now;
    return;
  }
  uint64_t done = statements - base_statements_;
  auto due = base_time_ + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(static_cast<double>(done) / rate_));
  if (due - now >= kMinSleep) {
    std::this_thread::sleep_until(due);
  } else if (now - due > kRebase) {
    base_statements_ = statements;
    base_time_ = now;
  }
}

}  // namespace tarvic::platform
