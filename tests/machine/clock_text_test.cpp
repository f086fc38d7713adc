// The texts of DATE$ and TIME$, both ways, and TIMER's count.
#include "machine/clock_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "machine_test_support.h"

namespace tarvic::machine {
namespace {

// A view of the caller's characters without the closing NUL; it must not outlive them.
std::span<const uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
// The length comes from the array's type, as these texts carry no terminator to search for.
template <size_t N>
std::string str(const std::array<char, N>& a) {
  return std::string(a.data(), N);
}

TEST(ClockText, DateAssignments) {
  struct Case {
    const char* text;
    bool ok;
    uint16_t year;
    uint8_t month, day;
  };
  // Two-digit years turn at 78: 77 gives 2077 and 78 gives 1978. An empty year after its separator
  // counts as 0, so 2000, but a date without the second separator is refused. So are a month or
  // day of 256, which doesn't fit a byte, a point as separator and a trailing blank.
  constexpr Case kCases[] = {
      {"1-2-85", true, 1985, 1, 2},     {"01/02/1985", true, 1985, 1, 2},
      {"12-31-77", true, 2077, 12, 31}, {"6-15-78", true, 1978, 6, 15},
      {"6-15-0", true, 2000, 6, 15},    {"6-15-", true, 2000, 6, 15},
      {"1/2/1977", false, 0, 0, 0},     {"1/2/100", false, 0, 0, 0},
      {"1/2/2100", false, 0, 0, 0},     {"256-1-85", false, 0, 0, 0},
      {"1-256-85", false, 0, 0, 0},     {"", false, 0, 0, 0},
      {"1-2", false, 0, 0, 0},          {"1.2.85", false, 0, 0, 0},
      {"1-2-85 ", false, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    platform::DosDate d;
    ASSERT_EQ(parse_date(bytes(c.text), d), c.ok) << c.text;
    // A refused text has no expected date, so d isn't looked at.
    if (!c.ok) continue;
    EXPECT_EQ(d.year, c.year) << c.text;
    EXPECT_EQ(d.month, c.month) << c.text;
    EXPECT_EQ(d.day, c.day) << c.text;
  }
}

TEST(ClockText, TimeAssignments) {
  struct Case {
    const char* text;
    bool ok;
    uint8_t h, m, s, c;
  };
  constexpr Case kCases[] = {
      {"7", true, 7, 0, 0, 0},
      {"07:30", true, 7, 30, 0, 0},
      {"23:59:59.99", true, 23, 59, 59, 99},
      {"1.2.3.4", true, 1, 2, 3, 4},
      {"24", false, 0, 0, 0, 0},
      {"12:60", false, 0, 0, 0, 0},
      {"12:00:60", false, 0, 0, 0, 0},
      {"12:00:00:100", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
      {"12-00", false, 0, 0, 0, 0},
      {"1:2:3:4:5", false, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    platform::DosTime t;
    ASSERT_EQ(parse_time(bytes(c.text), t), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(t.hour, c.h) << c.text;
    EXPECT_EQ(t.minute, c.m) << c.text;
    EXPECT_EQ(t.second, c.s) << c.text;
    EXPECT_EQ(t.hundredths, c.c) << c.text;
  }
}

// From 50 hundredths the text shows the next second, and the carry runs through minutes and hours,
// so 23:59:59.50 reads as midnight. TIMER's count isn't rounded: 1:02:03.04 is 62 minutes of 6000
// hundredths plus 304, or 372304.
TEST(ClockText, TextsKeepLeadingZerosAndRoundTheSecondsUp) {
  EXPECT_EQ(str(date_text({1985, 1, 2})), "01-02-1985");
  EXPECT_EQ(str(time_text({7, 5, 9, 49})), "07:05:09");
  EXPECT_EQ(str(time_text({7, 5, 9, 50})), "07:05:10");
  EXPECT_EQ(str(time_text({23, 59, 59, 50})), "00:00:00");
  EXPECT_EQ(timer_hundredths({1, 2, 3, 4}), (62u * 6000) + 304);
}

TEST(ClockText, SettingGoesThroughDosAndReadsBack) {
  test::Rig r;
  EXPECT_TRUE(set_date_text(*r.m, bytes("1-2-85")));
  EXPECT_TRUE(set_time_text(*r.m, bytes("7")));
  EXPECT_EQ(str(date_text(r.hw->clock.date())), "01-02-1985");
  EXPECT_EQ(str(time_text(r.hw->clock.time())), "07:00:00");
  EXPECT_FALSE(set_date_text(*r.m, bytes("2-30-85")));  // DOS refuses the day
  EXPECT_FALSE(set_date_text(*r.m, bytes("1-2-79")));   // and years before 1980
  // The two refused dates must leave the clock at the date set first.
  EXPECT_EQ(str(date_text(r.hw->clock.date())), "01-02-1985");
}

}  // namespace
}  // namespace tarvic::machine
