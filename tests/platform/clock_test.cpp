// The clock: virtual ticks, the DOS date and time it shows, and their offset.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace tarvic::platform {
namespace {

TEST(Clock, VirtualTicksFollowStatementsAndIdleWaits) {
  Clock c;
  // In virtual mode time moves only through count_statements() and idle(), so the expected tick
  // counts are exact.
  c.set_virtual(true);
  EXPECT_EQ(c.ticks_due(), 0u);
  c.count_statements(5 * Clock::kStatementsPerTick);
  EXPECT_EQ(c.ticks_due(), 5u);
  c.idle();
  EXPECT_EQ(c.ticks_due(), 6u);
}

TEST(Clock, TheVirtualClockStartsAtTheFirstDosDayAndRunsOnItsTicks) {
  Clock c;
  c.set_virtual(true);
  DosDate d = c.date();
  EXPECT_EQ(d.year, 1980);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  c.count_statements(182 * Clock::kStatementsPerTick);  // 182 ticks: 9.9965 s
  DosTime t = c.time();
  EXPECT_EQ(t.second, 9);
  // The fraction is cut, not rounded: 0.9965 s gives 99 hundredths, where rounding would give 100,
  // which a DOS time can't hold.
  EXPECT_EQ(t.hundredths, 99);
}

TEST(Clock, SettingMovesTheOffsetOnlyAndTimeRunsOn) {
  Clock c;
  c.set_virtual(true);
  ASSERT_TRUE(c.set_time({23, 59, 59, 0}));
  ASSERT_TRUE(c.set_date({2024, 2, 28}));
  // At about 18.2 ticks a second, 18 ticks are only 0.99 s and would stay on the 28th; 19 are 1.04
  // s and pass midnight.
  c.count_statements(19 * Clock::kStatementsPerTick);  // a little over a second
  EXPECT_EQ(c.date().day, 29);                         // leap year
  EXPECT_EQ(c.time().hour, 0);
  // The remaining calls must be refused: no leap day in 2023, years outside 1980 to 2099, and hour
  // 24.
  EXPECT_FALSE(c.set_date({2023, 2, 29}));
  EXPECT_FALSE(c.set_date({1979, 12, 31}));
  EXPECT_FALSE(c.set_date({2100, 1, 1}));
  EXPECT_FALSE(c.set_time({24, 0, 0, 0}));
}

TEST(Clock, HostClockTicksAreMonotonic) {
  Clock c;
  uint64_t a = c.ticks_due();
  c.idle();  // sleeps until the next tick
  EXPECT_GT(c.ticks_due(), a);
}

TEST(Clock, CalendarRoundTrip) {
  for (int64_t days : {int64_t{0}, int64_t{3652}, int64_t{11016}, int64_t{47482}}) {
    DosDate d = civil_from_days(days);
    EXPECT_EQ(days_from_civil(d.year, d.month, d.day), days);
  }
  // The round trip would also pass if both functions shared a wrong starting day. This fixes it:
  // ten years of 365 days plus the leap days of 1972 and 1976 make 3652, so day 0 is 1 January
  // 1970.
  EXPECT_EQ(days_from_civil(1980, 1, 1), 3652);
}

}  // namespace
}  // namespace tarvic::platform
