// The machine's time: the timer's input clock, its interrupts and the DOS date and time.
//
// Machine time is counted in the timer's input clocks (kTimerHz). It comes from the host's
// monotonic clock, or, with the virtual clock, from the statements the interpreter executes:
// one 18.2 Hz tick (65536 clocks) per statement (kStatementsPerTick), and an idle wait moves on
// to the next timer interrupt. A program then sees time pass exactly and reproducibly: ON
// TIMER(1) fires every 18 statements and TIMER moves by one tick's worth each statement.
//
// The timer interrupt comes every `tick period` clocks: 65536 (18.2 Hz) until timer channel 0
// is given another count (platform/timer.h). While an interrupt is delivered the machine time
// is the time it was due, so that what its handler does is stamped exactly in time however late
// the interpreter looks.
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

  static constexpr uint32_t kTickClocks = 65536;  // an 18.2 Hz tick

  // 18.2 Hz ticks of time since start-up, and the same count at the last interrupt delivered.
  uint64_t ticks_due() const { return source_now() / kTickClocks; }
  uint64_t ticks_delivered() const { return last_delivered_ / kTickClocks; }
  // The machine time now, in timer input clocks (see above).
  uint64_t machine_time() const { return in_interrupt_ ? interrupt_time_ : source_now(); }
  // Timer channel 0's new count: the next interrupt comes `clocks` from now.
  void set_tick_period(uint32_t clocks);
  uint32_t tick_period() const { return period_; }
  // Takes the next timer interrupt when it is due: until end_interrupt its time is the machine
  // time. False when none is due.
  bool begin_due_interrupt();
  void end_interrupt() { in_interrupt_ = false; }
  // The virtual clock's source of time; nothing for the host clock.
  void count_statements(uint32_t n) {
    if (virtual_) clocks_ += uint64_t{n} * kTickClocks / kStatementsPerTick;
  }
  // Nothing to do until the next timer interrupt: the virtual clock moves on to it, the host
  // clock sleeps until it is due.
  void idle();
  // When the host clock's next timer interrupt is due.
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
  uint64_t source_now() const;
  uint64_t next_interrupt_after(uint64_t t) const;

  bool virtual_ = false;
  std::chrono::steady_clock::time_point start_;
  uint64_t clocks_ = 0;  // the virtual clock's machine time
  uint32_t period_ = kTickClocks;
  uint64_t next_due_ = kTickClocks;
  uint64_t last_delivered_ = 0;
  bool in_interrupt_ = false;
  uint64_t interrupt_time_ = 0;
  int64_t offset_ = 0;
};

// Calendar helpers (proleptic Gregorian): days since 1970-01-01 and back.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d);
DosDate civil_from_days(int64_t days);

}  // namespace tarvic::platform
