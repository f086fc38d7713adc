/*
 * Turns one source of time, the host's steady clock or a count of executed statements, into timer
 * interrupts and a DOS calendar. Interrupts follow a schedule held in next_due_:
 * begin_due_interrupt takes one due time per call and freezes the machine time there until
 * end_interrupt. The calendar runs apart from that freeze: it adds an offset to the source's
 * centiseconds, and the setters change that offset alone. Dates pass through day numbers, so a day
 * and a time of day combine by plain arithmetic.
 */
#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace tarvic::platform {

namespace {

constexpr int64_t kCentisecondsPerDay = 8640000;

// Centiseconds that `ticks` timer ticks take (each 65536 / 1193182 s), rounded down.
int64_t ticks_to_centiseconds(uint64_t ticks) {
  // Converting the whole count each time keeps the rounding from adding up: 18 ticks give
  // 117964800 / 1193182 = 98.
  return static_cast<int64_t>(ticks * 6553600 / Clock::kTimerHz);
}

bool is_leap(unsigned y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned days_in_month(unsigned y, unsigned m) {
  static constexpr uint8_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

}  // namespace

// Years are counted from March, which puts the leap day last, so month lengths need no leap test.
// For 1970-01-01 the year becomes 1969, era 4, year 369 of it, day 306; that makes 719468 days,
// and the final subtraction gives 0.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DosDate civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days so that 365 divides evenly. On an era's last day, 146096,
  // they give 145999 / 365 = 399; without the last term it would be year 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const unsigned d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const unsigned m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  DosDate out;
  out.year = static_cast<uint16_t>(yoe + era * 400 + (m <= 2));
  out.month = static_cast<uint8_t>(m);
  out.day = static_cast<uint8_t>(d);
  return out;
}

Clock::Clock() : start_(std::chrono::steady_clock::now()) {}

// Machine time starts again from 0 in either mode and a set date or time is dropped, but the tick
// period is kept.
void Clock::set_virtual(bool on) {
  virtual_ = on;
  start_ = std::chrono::steady_clock::now();
  clocks_ = last_delivered_ = 0;
  next_due_ = period_;
  in_interrupt_ = false;
  offset_ = 0;
}

uint64_t Clock::source_now() const {
  if (virtual_) return clocks_;
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
                .count();
  uint64_t n = static_cast<uint64_t>(ns);
  constexpr uint64_t kNs = 1'000'000'000;
  // Whole seconds and the remainder are scaled apart, because the plain product would overflow 64
  // bits after a little over four hours.
  return n / kNs * kTimerHz + n % kNs * kTimerHz / kNs;
}

void Clock::set_tick_period(uint32_t clocks) {
  period_ = clocks == 0 ? kTickClocks : clocks;
  // Inside an interrupt this counts from the time it was due, so a late delivery does not shift
  // the new schedule.
  next_due_ = machine_time() + period_;
}

bool Clock::begin_due_interrupt() {
  if (next_due_ > source_now()) return false;
  interrupt_time_ = last_delivered_ = next_due_;
  in_interrupt_ = true;
  // Stepping from the due time, not from now, delivers missed interrupts one per call: at clock
  // 200000 with period 65536, calls yield 65536, 131072 and 196608, then false.
  next_due_ += period_;
  return true;
}

// The first interrupt due after machine time t.
uint64_t Clock::next_interrupt_after(uint64_t t) const {
  if (next_due_ > t) return next_due_;
  // With next_due_ and the period both 65536, t = 200000 gives 65536 + 3 * 65536 = 262144. A t
  // exactly on a due time gives the one after it.
  return next_due_ + ((t - next_due_) / period_ + 1) * period_;
}

void Clock::idle() {
  if (virtual_) {
    // Only time moves here; the interrupt reached still has to be taken with begin_due_interrupt.
    clocks_ = next_interrupt_after(clocks_);
    return;
  }
  std::this_thread::sleep_until(next_tick_time());
}

std::chrono::steady_clock::time_point Clock::next_tick_time() const {
  uint64_t next = next_interrupt_after(source_now());
  constexpr uint64_t kNs = 1'000'000'000;
  // The extra nanosecond makes up for rounding down, so that on waking source_now has reached the
  // due clock.
  auto ns = next / kTimerHz * kNs + next % kTimerHz * kNs / kTimerHz + 1;
  return start_ + std::chrono::nanoseconds(ns);
}

int64_t Clock::source_centiseconds() const {
  if (virtual_)
    return days_from_civil(1980, 1, 1) * kCentisecondsPerDay + ticks_to_centiseconds(ticks_due());
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  int64_t days = days_from_civil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                 static_cast<unsigned>(local.tm_mday));
  int64_t secs = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return days * kCentisecondsPerDay + secs * 100 + (ms % 1000) / 10;
}

DosDate Clock::date() const {
  int64_t cs = now_centiseconds();
  // Rounds down before 1970 too: -1 centisecond belongs to day -1, not day 0.
  int64_t days =
      cs >= 0 ? cs / kCentisecondsPerDay : (cs - kCentisecondsPerDay + 1) / kCentisecondsPerDay;
  return civil_from_days(days);
}

DosTime Clock::time() const {
  int64_t cs = now_centiseconds() % kCentisecondsPerDay;
  // A remainder keeps the sign of a negative count, so -1 becomes 8639999, which is 23:59:59.99.
  if (cs < 0) cs += kCentisecondsPerDay;
  DosTime t;
  t.hundredths = static_cast<uint8_t>(cs % 100);
  int64_t s = cs / 100;
  t.second = static_cast<uint8_t>(s % 60);
  t.minute = static_cast<uint8_t>(s / 60 % 60);
  t.hour = static_cast<uint8_t>(s / 3600);
  return t;
}

bool Clock::set_date(DosDate d) {
  // The month's range is tested before days_in_month uses it as a table index.
  if (d.year < 1980 || d.year > 2099 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > days_in_month(d.year, d.month))
    return false;
  int64_t cs = now_centiseconds();
  int64_t time_of_day = cs % kCentisecondsPerDay;
  if (time_of_day < 0) time_of_day += kCentisecondsPerDay;
  set_now(days_from_civil(d.year, d.month, d.day) * kCentisecondsPerDay + time_of_day);
  return true;
}

bool Clock::set_time(DosTime t) {
  if (t.hour > 23 || t.minute > 59 || t.second > 59 || t.hundredths > 99) return false;
  int64_t cs = now_centiseconds();
  int64_t time_of_day = cs % kCentisecondsPerDay;
  if (time_of_day < 0) time_of_day += kCentisecondsPerDay;
  int64_t wanted = ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
  // Subtracting the time of day leaves midnight of the date now shown, so the date stays;
  // 12:30:00.00 adds 4500000.
  set_now(cs - time_of_day + wanted);
  return true;
}

}  // namespace tarvic::platform
