// Drawing frames with escape sequences: colours, the first full picture, and redrawing only
// the cells and the cursor that changed.
#include "frontend/ansi_screen.h"

#include <gtest/gtest.h>

namespace tarvic::frontend {
namespace {

TextFrame blank_frame() {
  TextFrame f;
  for (auto& row : f.cells) row.fill(Cell{' ', 0x07});
  return f;
}

TEST(AnsiScreen, AttributesAsSixteenColours) {
  EXPECT_EQ(AnsiScreen::sgr(0x07), "\x1b[0;37;40m");    // light grey on black
  EXPECT_EQ(AnsiScreen::sgr(0x70), "\x1b[0;30;47m");    // reverse video
  EXPECT_EQ(AnsiScreen::sgr(0x1E), "\x1b[0;93;44m");    // yellow on blue
  EXPECT_EQ(AnsiScreen::sgr(0x4C), "\x1b[0;91;41m");    // light red on red
  EXPECT_EQ(AnsiScreen::sgr(0x84), "\x1b[0;31;40;5m");  // blinking red
  EXPECT_EQ(AnsiScreen::sgr(0x0A), "\x1b[0;92;40m");    // light green
}

TEST(AnsiScreen, CursorShapes) {
  EXPECT_EQ(AnsiScreen::cursor_style(6, 7), 3);  // normal: an underline
  EXPECT_EQ(AnsiScreen::cursor_style(4, 7), 1);  // insert: a block
  EXPECT_EQ(AnsiScreen::cursor_style(0, 7), 1);
  EXPECT_EQ(AnsiScreen::cursor_style(11, 12), 3);  // the monochrome normal shape
}

TEST(AnsiScreen, FirstFrameDrawsEverythingThenOnlyChanges) {
  AnsiScreen s;
  TextFrame f = blank_frame();
  f.cells[0][0] = Cell{'O', 7};
  f.cells[0][1] = Cell{'k', 7};
  f.cells[3][10] = Cell{0xC4, 0x1F};
  f.cursor_row = 1;
  std::string first = s.update(f);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("Ok"), std::string::npos);
  EXPECT_NE(first.find("\x1b[0;97;44m\u2500"), std::string::npos);
  EXPECT_EQ(s.update(f), "");  // nothing changed: nothing sent

  f.cells[5][20] = Cell{'X', 7};
  std::string second = s.update(f);
  EXPECT_EQ(second.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(second.find("\x1b[6;21H\x1b[0;37;40mX"), std::string::npos);
  EXPECT_EQ(second.find("Ok"), std::string::npos);
  EXPECT_NE(second.find("\x1b[2;1H\x1b[3 q\x1b[?25h"), std::string::npos);  // cursor back

  f.cursor_column = 4;
  EXPECT_EQ(s.update(f), "\x1b[2;5H\x1b[3 q\x1b[?25h");
  f.cursor_start = 0x20;
  EXPECT_EQ(s.update(f), "\x1b[?25l");
}

TEST(AnsiScreen, NeighbouringChangesNeedOneMove) {
  AnsiScreen s;
  TextFrame f = blank_frame();
  s.update(f);
  f.cells[2][0] = Cell{'A', 7};
  f.cells[2][1] = Cell{'B', 7};
  std::string out = s.update(f);
  EXPECT_NE(out.find("\x1b[3;1H\x1b[0;37;40mAB"), std::string::npos);
}

TEST(AnsiScreen, ModeChangeAndInvalidateRedrawAll) {
  AnsiScreen s;
  TextFrame f = blank_frame();
  s.update(f);
  f.columns = 40;
  EXPECT_NE(s.update(f).find("\x1b[2J"), std::string::npos);
  s.invalidate();
  EXPECT_NE(s.update(f).find("\x1b[2J"), std::string::npos);
  f.mode = 4;
  f.text = false;
  EXPECT_NE(s.update(f).find("not shown in a terminal"), std::string::npos);
}

}  // namespace
}  // namespace tarvic::frontend
