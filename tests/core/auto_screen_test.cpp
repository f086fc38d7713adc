// AUTO on the screen: the offered number is part of the line read back from the screen.
#include <gtest/gtest.h>

#include "screen_keys.h"

namespace tarvic::test {
namespace {

std::vector<std::string> tail(const std::vector<std::string>& rows, size_t n) {
  size_t end = rows.size();
  while (end > 0 && rows[end - 1].empty()) --end;
  return {rows.begin() + static_cast<long>(end > n ? end - n : 0),
          rows.begin() + static_cast<long>(end)};
}

// A number beyond 65529 ends AUTO, so the lines after it are typed without an offer.
TEST(AutoOnTheScreen, OfferedNumbersTakeTheTypedLines) {
  std::vector<std::string> rows =
      screen_after_keys("NEW\nAUTO 65520,5\nPRINT 1\nPRINT 2\nLIST 65520-\n");
  EXPECT_EQ(tail(rows, 7),
            (std::vector<std::string>{"AUTO 65520,5", "65520 PRINT 1", "65525 PRINT 2",
                                      "LIST 65520-", "65520 PRINT 1", "65525 PRINT 2", "Ok"}));
}

TEST(AutoOnTheScreen, AStarMarksAnExistingLine) {
  std::vector<std::string> rows = screen_after_keys("NEW\n10 END\nAUTO 10,65525\nREM\nLIST\n");
  EXPECT_EQ(tail(rows, 5),
            (std::vector<std::string>{"AUTO 10,65525", "10*REM", "LIST", "10 REM", "Ok"}));
}

}  // namespace
}  // namespace tarvic::test
