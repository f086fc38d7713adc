// The machine's time: the timer's 18.2 Hz tick and the DOS date and time.
//
// Ticks come from the host's monotonic clock, or, with the virtual clock, from the statements
// the interpreter executes: one tick per statement (kStatementsPerTick), and one per idle wait.
// A program then sees time pass exactly and reproducibly: ON TIMER(1) fires every 18
// statements and TIMER moves by one tick's worth each statement.
//
// The DOS date and time are the host's local time (the virtual clock starts at 1980-01-01
// 00:00:00.00 and runs on its ticks), plus an offset that setting DATE$ or TIME$ changes. The
// host's own clock is never set.
#pragma once
#include <chrono>
#include <cstdint>

namespace tarvic::platform {

struct DosDate {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1;
};

struct DosTime {
  uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  static constexpr uint32_t kStatementsPerTick = 1;
  static constexpr uint32_t kTimerHz = 1193182;  // the timer's input clock; a tick is 65536 of it

  Clock();

  void set_virtual(bool on);
  bool is_virtual() const { return virtual_; }

  // Ticks that have come due since start-up, and those already delivered as interrupts.
  uint64_t ticks_due() const;
  uint64_t ticks_delivered() const { return delivered_; }
  void count_delivered() { ++delivered_; }
  // The virtual clock's source of time; nothing for the host clock.
  void count_statements(uint32_t n) {
    if (virtual_) statements_ += n;
  }
  // Nothing to do until the next tick: the virtual clock moves on by one tick, the host clock
  // sleeps until it is due.
  void idle();
  // When the host clock's next tick is due.
  std::chrono::steady_clock::time_point next_tick_time() const;

  // DOS functions 2Ah-2Dh. The setters answer false where DOS refuses the value.
  DosDate date() const;
  DosTime time() const;
  bool set_date(DosDate d);
  bool set_time(DosTime t);

  // Centiseconds since 1970-01-01 00:00 of the clock DOS shows (host or virtual, plus offset).
  int64_t now_centiseconds() const { return source_centiseconds() + offset_; }

 private:
  int64_t source_centiseconds() const;
  void set_now(int64_t cs) { offset_ = cs - source_centiseconds(); }

  bool virtual_ = false;
  std::chrono::steady_clock::time_point start_;
  uint64_t statements_ = 0;
  uint64_t delivered_ = 0;
  int64_t offset_ = 0;
};

// Calendar helpers (proleptic Gregorian): days since 1970-01-01 and back.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d);
DosDate civil_from_days(int64_t days);

}  // namespace tarvic::platform
