// Which front end a run gets.
#include <gtest/gtest.h>

#include "frontend/frontend.h"

namespace tarvic::frontend {
namespace {

// The flags count only for Auto, where one redirected end is enough to give None. An explicit
// choice comes back unchanged, even Terminal with no terminal at either end.
TEST(DisplayChoice, TheTerminalOnlyWhenBothEndsAreTerminals) {
  EXPECT_EQ(choose_display(Display::Auto, true, true), Display::Terminal);
  EXPECT_EQ(choose_display(Display::Auto, false, true), Display::None);
  EXPECT_EQ(choose_display(Display::Auto, true, false), Display::None);
  EXPECT_EQ(choose_display(Display::Auto, false, false), Display::None);
  EXPECT_EQ(choose_display(Display::None, true, true), Display::None);
  EXPECT_EQ(choose_display(Display::Terminal, false, false), Display::Terminal);
}

// The fourth argument, left out above, says that a display is there. Auto then prefers Window to
// Terminal, but a redirected end still gives None. An explicit Window is kept even without a
// display.
TEST(DisplayChoice, TheWindowWhenADisplayIsThereAndNothingIsRedirected) {
  EXPECT_EQ(choose_display(Display::Auto, true, true, true), Display::Window);
  EXPECT_EQ(choose_display(Display::Auto, false, true, true), Display::None);
  EXPECT_EQ(choose_display(Display::Auto, true, false, true), Display::None);
  EXPECT_EQ(choose_display(Display::Terminal, true, true, true), Display::Terminal);
  EXPECT_EQ(choose_display(Display::None, true, true, true), Display::None);
  EXPECT_EQ(choose_display(Display::Window, false, false, false), Display::Window);
}

// Names must match whole: one extra letter gives no value rather than the nearest choice.
TEST(DisplayChoice, Names) {
  EXPECT_EQ(parse_display("terminal"), Display::Terminal);
  EXPECT_EQ(parse_display("none"), Display::None);
  EXPECT_EQ(parse_display("window"), Display::Window);
  EXPECT_EQ(parse_display("windows"), std::nullopt);
}

}  // namespace
}  // namespace tarvic::frontend
