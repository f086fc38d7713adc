// The text screen driver over the stand-in's text memory: cells and attributes, the cursor and
// its shapes in the BIOS data area, scrolling, windows, clearing, moving runs of cells, WIDTH,
// the function-key line and the control-character symbols.
#include "machine/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "machine/machine_layer.h"
#include "platform/machine.h"

namespace tarvic::machine {
namespace {

class TextScreenTest : public ::testing::Test {
 protected:
  // Reads the cells raw, so a cell holding 0 comes back as NUL and not as a space. Comparing with
  // padded() therefore proves that blanked cells hold real spaces. The string is as long as the
  // current width, 40 or 80.
  std::string row(uint8_t r) {
    std::string s;
    for (uint8_t c = 1; c <= screen.scr_width(); ++c) {
      s.push_back(static_cast<char>(screen.scr_read_char(r, c, true)));
    }
    return s;
  }
  // Puts the text straight into cells with the current colours, one column further for each
  // character. Nothing here wraps to the next row, so the text has to fit between c and the right
  // edge.
  void write(uint8_t r, uint8_t c, const std::string& s) {
    for (char ch : s) screen.scr_write_char(r, c++, static_cast<uint8_t>(ch));
  }
  // The text must be no longer than the current width: the subtraction is unsigned, and a longer
  // text would wrap it to a huge count that std::string refuses by throwing.
  std::string padded(const std::string& s) {
    return s + std::string(screen.scr_width() - s.size(), ' ');
  }
  uint8_t mem(uint32_t at) { return hw.memory.byte(at); }
  // Ten slots of 16 bytes, zero-filled first. The copy leaves out the terminator, but the longest
  // text, the last, has 13 characters, so a zero still ends every slot.
  std::array<uint8_t, 160> default_keys() {
    std::array<uint8_t, 160> k{};
    const char* texts[10] = {"LIST ",        "RUN\r",  "LOAD\"",  "SAVE\"", "CONT\r",
                             ",\"LPT1:\"\r", "TRON\r", "TROFF\r", "KEY ",   "SCREEN 0,0,0\r"};
    for (int i = 0; i < 10; ++i) {
      // Slot i starts at byte i * 16: the carriage return of "RUN\r" (i = 1, j = 3) lands at byte
      // 19.
      for (int j = 0; texts[i][j] != 0; ++j) k[i * 16 + j] = static_cast<uint8_t>(texts[i][j]);
    }
    return k;
  }

  // Members are built in the order they are declared, so the machine has to stay ahead of the
  // layer built on it, and the layer ahead of the screen.
  platform::Machine hw{-1, -1};
  MachineLayer layer{hw};
  TextScreen screen{layer};
};

TEST_F(TextScreenTest, StartsInEightyColumnTextWithBlankCells) {
  EXPECT_EQ(screen.video_mode(), 3);
  EXPECT_EQ(screen.scr_width(), 80);
  EXPECT_EQ(mem(platform::bda::kVideoMode), 3);
  EXPECT_EQ(mem(platform::bda::kColumns), 80);
  EXPECT_EQ(row(1), std::string(80, ' '));
  // A cell is two bytes, the character and then its attribute, so the odd address is the attribute
  // of the top left cell: 7 on 0.
  EXPECT_EQ(mem(0xB8001), 0x07);
}

TEST_F(TextScreenTest, WriteCharStoresCharacterAndPackedAttribute) {
  // Foreground 20 is 16 + 4: the 16 asks for blinking and becomes bit 7, the 4 stays in the low
  // bits, and background 1 moves up to 0x10, which packs to 0x94.
  screen.scr_set_colours(20, 1);  // blinking red on blue
  screen.scr_write_char(2, 3, 'A');
  // Row 2, column 3 is cell 82 counted from 0, so its character is at 0xB8000 + 164 = 0xB80A4.
  uint32_t at = 0xB8000 + (1 * 80 + 2) * 2;
  EXPECT_EQ(mem(at), 'A');
  EXPECT_EQ(mem(at + 1), 0x80 | 0x10 | 4);
  EXPECT_EQ(screen.attribute(), 0x94);
  EXPECT_EQ(screen.blank_attribute(), 0x94);
}

TEST_F(TextScreenTest, ReadCharGivesSpaceForZeroUnlessRaw) {
  screen.scr_write_char(1, 1, 0);
  EXPECT_EQ(screen.scr_read_char(1, 1), ' ');
  EXPECT_EQ(screen.scr_read_char(1, 1, true), 0);
}

TEST_F(TextScreenTest, SetCursorOutsideTheScreenIsIgnored) {
  screen.scr_set_cursor(CursorKind::Normal, 5, 10);
  // Each of these three calls breaks one bound (column 81, row 26, row 0), and the position set
  // before them has to survive all three.
  screen.scr_set_cursor(CursorKind::Normal, 5, 81);
  screen.scr_set_cursor(CursorKind::Normal, 26, 1);
  screen.scr_set_cursor(CursorKind::Normal, 0, 1);
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_EQ(screen.cursor_column(), 10);
  EXPECT_EQ(mem(platform::bda::kCursorPos), 9);       // column, 0-based
  EXPECT_EQ(mem(platform::bda::kCursorPos + 1), 4);   // row
  EXPECT_EQ(mem(platform::bda::kCursorType + 1), 6);  // the normal shape (6, 7)
  EXPECT_EQ(mem(platform::bda::kCursorType), 7);
}

TEST_F(TextScreenTest, CursorKindsShowTheirShapes) {
  screen.scr_set_cursor(CursorKind::Insert, 1, 1);
  EXPECT_EQ(mem(platform::bda::kCursorType + 1), 4);
  screen.scr_set_cursor(CursorKind::Program, 1, 1);  // not made visible: hidden
  EXPECT_EQ(mem(platform::bda::kCursorType + 1) & platform::kCursorHiddenBit,
            platform::kCursorHiddenBit);
  // The first argument makes the cursor visible and -1 leaves the shape alone. The exact 6 below
  // shows the start line is back and the hidden bit is gone, without another scr_set_cursor.
  ASSERT_TRUE(screen.scr_cursor_shape(1, -1, -1));
  EXPECT_EQ(mem(platform::bda::kCursorType + 1), 6);
}

TEST_F(TextScreenTest, CursorShapeArguments) {
  // -1 stands for an argument left out. The refused calls give a stop line with no start, a
  // visibility of 2, and a start line of 32.
  EXPECT_FALSE(screen.scr_cursor_shape(-1, -1, 5));  // a stop line without a start line
  EXPECT_FALSE(screen.scr_cursor_shape(2, -1, -1));
  EXPECT_FALSE(screen.scr_cursor_shape(-1, 32, -1));
  // With no stop line given, the start line serves as both, so the normal and program cursors
  // become 3 to 3. The insert cursor takes only the new end and keeps its own start at 4.
  ASSERT_TRUE(screen.scr_cursor_shape(-1, 3, -1));
  EXPECT_EQ(screen.shape(CursorKind::Normal).start, 3);
  EXPECT_EQ(screen.shape(CursorKind::Normal).end, 3);
  EXPECT_EQ(screen.shape(CursorKind::Program).start, 3);
  EXPECT_EQ(screen.shape(CursorKind::Program).end, 3);
  EXPECT_EQ(screen.shape(CursorKind::Insert).start, 4);
  EXPECT_EQ(screen.shape(CursorKind::Insert).end, 3);
}

TEST_F(TextScreenTest, ClearEolBlanksWithTheBlankingAttributeAndKeepsTheCursor) {
  write(3, 1, "HELLO WORLD");
  screen.scr_set_cursor(CursorKind::Normal, 1, 1);
  // Changed after the text is written, so the two attributes below tell the cells apart: column 5
  // keeps the 0x07 it was written with, and the blanked cells get 1 * 16 + 7 = 0x17.
  screen.scr_set_colours(7, 1);
  // The cursor is parked at the top left beforehand, so its data-area bytes would show it if the
  // clearing moved it.
  screen.scr_clear_eol(3, 6);
  EXPECT_EQ(mem(platform::bda::kCursorPos), 0);
  EXPECT_EQ(mem(platform::bda::kCursorPos + 1), 0);
  EXPECT_EQ(row(3), padded("HELLO"));
  EXPECT_EQ(screen.scr_read_attr(3, 80), 0x17);
  EXPECT_EQ(screen.scr_read_attr(3, 5), 0x07);
}

TEST_F(TextScreenTest, FullWidthMovesScrollUpAndDown) {
  // Each row is marked with its own digit, so a row copied to the wrong place shows at once.
  for (uint8_t r = 1; r <= 5; ++r) write(r, 1, std::string(1, static_cast<char>('0' + r)));
  // The arguments are the source row and column, the target row and column, then the rows and
  // columns to move. Row 5 has to be blanked as well, since a plain copy would leave its "5"
  // behind.
  screen.scr_move_cells(2, 1, 1, 1, 4, 80);  // rows 2-5 up to 1-4
  EXPECT_EQ(row(1), padded("2"));
  EXPECT_EQ(row(4), padded("5"));
  EXPECT_EQ(row(5), padded(""));
  // Source and target overlap. Copying from the top down would overwrite row 2 before it was read
  // and repeat row 1 all the way down; "5" arriving in row 5 shows that this does not happen.
  screen.scr_move_cells(1, 1, 2, 1, 4, 80);  // rows 1-4 down to 2-5
  EXPECT_EQ(row(1), padded(""));
  EXPECT_EQ(row(2), padded("2"));
  EXPECT_EQ(row(5), padded("5"));
}

TEST_F(TextScreenTest, MoveWithinARowShiftsAndBlanksWhatItLeaves) {
  write(1, 1, "ABCDEF");
  // Columns 2 to 4 go to 4 to 6. Column 4 is both source and target, so D must be read before B
  // lands on it; columns 2 and 3 are left empty and become blanks.
  screen.scr_move_cells(1, 2, 1, 4, 1, 3);  // BCD two places right, over E and F
  EXPECT_EQ(row(1), padded("A  BCD"));
  write(2, 1, "ABCDEF");
  // The run lands in columns 1 to 4, and columns 5 and 6, which it left, are blanked.
  screen.scr_move_cells(2, 3, 2, 1, 1, 4);  // CDEF two places left
  EXPECT_EQ(row(2), padded("CDEF"));
}

TEST_F(TextScreenTest, PartRowMovesCopyCellByCell) {
  write(1, 1, "ABCDEFGH");
  write(2, 1, "12345678");
  // Columns 3 to 5 of row 1 replace columns 5 to 7 of row 2. Unlike the moves above, the source
  // keeps its text, so this is a copy.
  screen.scr_move_cells(1, 3, 2, 5, 1, 3);
  EXPECT_EQ(row(1), padded("ABCDEFGH"));
  EXPECT_EQ(row(2), padded("1234CDE8"));
}

TEST_F(TextScreenTest, ClearWindowLeavesTheRowsOutsideIt) {
  for (uint8_t r = 1; r <= 25; ++r) write(r, 1, "X");
  // The order is left column, top row, right column, bottom row: rows 5 to 10 at full width.
  screen.scr_set_window(1, 5, 80, 10);
  // 2 clears only the window, so rows 4 and 11, just outside it, are the ones that would show an
  // edge off by one.
  ASSERT_TRUE(screen.scr_clear(2));
  EXPECT_EQ(row(4), padded("X"));
  EXPECT_EQ(row(5), padded(""));
  EXPECT_EQ(row(10), padded(""));
  EXPECT_EQ(row(11), padded("X"));
}

TEST_F(TextScreenTest, ClearWholeScreenKeepsRow25AndHidesTheCursorThere) {
  for (uint8_t r = 1; r <= 25; ++r) write(r, 1, "X");
  ASSERT_TRUE(screen.scr_clear(0));
  EXPECT_EQ(row(1), padded(""));
  EXPECT_EQ(row(24), padded(""));
  EXPECT_EQ(row(25), padded("X"));
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_kind(), CursorKind::Hidden);
  // 3 is not a kind of clearing and is refused.
  EXPECT_FALSE(screen.scr_clear(3));
}

TEST_F(TextScreenTest, ClearWorksOnTheActivePageAndPutsThePageOffsetBack) {
  EXPECT_EQ(hw.video.page_offset(), 0);
  screen.scr_clear(0);
  EXPECT_EQ(hw.video.page_offset(), 0);
}

TEST_F(TextScreenTest, WidthChangesTheModeAndItsDataAreaFields) {
  // Only 40 or 80 columns are taken here, and 24 rows are refused even with a good width.
  EXPECT_FALSE(screen.scr_set_width(40, 24));
  EXPECT_FALSE(screen.scr_set_width(60, 25));
  ASSERT_TRUE(screen.scr_set_width(40, 25));
  EXPECT_EQ(screen.video_mode(), 1);
  EXPECT_EQ(screen.scr_width(), 40);
  EXPECT_EQ(mem(platform::bda::kVideoMode), 1);
  EXPECT_EQ(mem(platform::bda::kColumns), 40);
  // The high byte of the page length: 0x0800 is 2048 bytes, room for the 40 * 25 * 2 = 2000 that a
  // page of cells needs.
  EXPECT_EQ(mem(platform::bda::kPageLength + 1), 0x08);
  write(1, 1, "A");
  ASSERT_TRUE(screen.scr_set_width(40, 25));  // the same width: nothing changes
  EXPECT_EQ(row(1), padded("A"));
  ASSERT_TRUE(screen.scr_set_width(80, 25));
  EXPECT_EQ(screen.video_mode(), 3);
}

TEST_F(TextScreenTest, KeyLineAtEightyColumnsShowsTenLabels) {
  auto keys = default_keys();
  screen.set_key_line(true);
  screen.key_line_show(SoftKeySlots(keys));
  // Each label takes eight cells: the number, up to six characters of text, and padding. The tenth
  // has a two-digit number and so shows only five, "SCREE". A carriage return appears as the
  // symbol 0x1B.
  std::string expected =
      "1LIST   2RUN\x1b   3LOAD\"  4SAVE\"  5CONT\x1b  6,\"LPT1 7TRON\x1b  8TROFF\x1b"
      " 9KEY    10SCREE ";
  EXPECT_EQ(row(25), expected);
  EXPECT_EQ(screen.scr_read_attr(25, 1), 0x07);  // the number in normal video
  EXPECT_EQ(screen.scr_read_attr(25, 2), 0x70);  // the label in reverse video
  // "LIST " has five characters with its trailing space and fills columns 2 to 6, so column 7 is
  // the first cell of padding.
  EXPECT_EQ(screen.scr_read_attr(25, 7), 0x07);  // the padding in normal video
}

TEST_F(TextScreenTest, KeyLineAtFortyColumnsShowsFiveLabels) {
  ASSERT_TRUE(screen.scr_set_width(40, 25));
  auto keys = default_keys();
  screen.set_key_line(true);
  screen.key_line_show(SoftKeySlots(keys));
  // Labels keep their eight cells, so 40 columns have room for five.
  EXPECT_EQ(row(25), "1LIST   2RUN\x1b   3LOAD\"  4SAVE\"  5CONT\x1b  ");
}

TEST_F(TextScreenTest, KeyLineReverseVideoFollowsTheBackground) {
  auto keys = default_keys();
  // On a background other than black the label is not the colours swapped: it is 7 on 0, while the
  // number keeps the screen's 0x17.
  screen.scr_set_colours(7, 1);
  screen.set_key_line(true);
  screen.key_line_show(SoftKeySlots(keys));
  EXPECT_EQ(screen.scr_read_attr(25, 2), 0x07);
  EXPECT_EQ(screen.scr_read_attr(25, 1), 0x17);
}

TEST_F(TextScreenTest, KeyLineOffBlanksRow25UnlessAViewPrintWindowReachesIt) {
  auto keys = default_keys();
  screen.set_key_line(true);
  screen.key_line_show(SoftKeySlots(keys));
  screen.set_key_line(false);
  // While the window's bottom is row 25, showing the line leaves the row alone even with the key
  // line off, so the old labels stay. Setting it back to 0 lets the same call blank the row.
  screen.set_view_print_bottom(25);
  screen.key_line_show(SoftKeySlots(keys));
  EXPECT_EQ(row(25).substr(0, 5), "1LIST");
  screen.set_view_print_bottom(0);
  screen.key_line_show(SoftKeySlots(keys));
  EXPECT_EQ(row(25), padded(""));
}

// The way out blanks row 25 even under a VIEW PRINT window that reaches it, and leaves the
// normal cursor in column 1 of the row below (row 25 stays 25).
TEST_F(TextScreenTest, EndBlanksRow25AndLeavesTheNormalCursorBelow) {
  auto keys = default_keys();
  screen.set_key_line(true);
  screen.key_line_show(SoftKeySlots(keys));
  screen.set_view_print_bottom(25);
  ASSERT_TRUE(screen.scr_cursor_shape(-1, 2, 3));  // LOCATE's shape is not the normal one
  // Kind, row and column all differ from what scr_end should leave, so none of the checks below
  // can pass by accident.
  screen.scr_set_cursor(CursorKind::Hidden, 7, 9);
  screen.scr_end(7);
  EXPECT_EQ(screen.cursor_kind(), CursorKind::Normal);
  EXPECT_EQ(screen.cursor_row(), 8);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(mem(platform::bda::kCursorType + 1), 2);  // the normal shape, as LOCATE left it
  EXPECT_FALSE(screen.key_line_on());
  EXPECT_EQ(row(25), padded(""));
  screen.scr_end(25);
  EXPECT_EQ(screen.cursor_row(), 25);
}

TEST(ControlGlyph, TableAndEveryOtherCodeUnchanged) {
  struct Case {
    uint8_t code, symbol;
  };
  const Case cases[] = {{7, 0x0E},  {8, 0xFE},  {9, 0x1A},  {10, 0x1B}, {11, 0x7F}, {12, 0x16},
                        {13, 0x1B}, {28, 0x10}, {29, 0x11}, {30, 0x18}, {31, 0x19}};
  for (const Case& c : cases) EXPECT_EQ(control_glyph(c.code), c.symbol) << int{c.code};
  // 6, 14, 27 and 32 lie just outside the two runs that are translated, 7 to 13 and 28 to 31.
  for (int c : {0, 1, 6, 14, 27, 32, 65, 127, 255}) {
    EXPECT_EQ(control_glyph(static_cast<uint8_t>(c)), c);
  }
}

TEST(Video, PagesAreApartByTheirLengthAndSelectMovesThePageOffset) {
  platform::Machine hw{-1, -1};
  // At 80 columns the cells take 4000 bytes and pages lie 4096 apart, so page 2 starts at 0x2000.
  // At 40 columns the distance halves to 0x800.
  EXPECT_EQ(hw.video.cell_address(1, 0, 0), 0xB8000u + 0x1000);
  hw.video.select_page(2);
  EXPECT_EQ(hw.memory.byte(platform::bda::kActivePage), 2);
  EXPECT_EQ(hw.video.page_offset(), 0x2000);
  hw.video.set_mode(1);
  EXPECT_EQ(hw.video.cell_address(1, 0, 0), 0xB8000u + 0x800);
}

TEST(Video, WritesStayInsideThePage) {
  platform::Machine hw{-1, -1};
  hw.video.set_cursor_position(0, 24, 79);
  // Starts on the last cell of page 0 with a count of 500. Only 48 spare cells lie between there
  // and page 1, so a write that did not stop at the page's end would put Z in page 1's first cell.
  hw.video.write_char_attr(0, 'Z', 0x1F, 500);
  EXPECT_EQ(hw.video.cell(0, 24, 79).ch, 'Z');
  EXPECT_EQ(hw.video.cell(1, 0, 0).ch, ' ');
}

}  // namespace
}  // namespace tarvic::machine
