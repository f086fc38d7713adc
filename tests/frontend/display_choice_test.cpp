// Which front end a run gets.
#include <gtest/gtest.h>

#include "frontend/frontend.h"

namespace tarvic::frontend {
namespace {

TEST(DisplayChoice, TheTerminalOnlyWhenBothEndsAreTerminals) {
  EXPECT_EQ(choose_display(Display::Auto, true, true), Display::Terminal);
  EXPECT_EQ(choose_display(Display::Auto, false, true), Display::None);
  EXPECT_EQ(choose_display(Display::Auto, true, false), Display::None);
  EXPECT_EQ(choose_display(Display::Auto, false, false), Display::None);
  EXPECT_EQ(choose_display(Display::None, true, true), Display::None);
  EXPECT_EQ(choose_display(Display::Terminal, false, false), Display::Terminal);
}

TEST(DisplayChoice, Names) {
  EXPECT_EQ(parse_display("terminal"), Display::Terminal);
  EXPECT_EQ(parse_display("none"), Display::None);
  EXPECT_EQ(parse_display("window"), std::nullopt);
}

}  // namespace
}  // namespace tarvic::frontend
