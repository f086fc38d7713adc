// Reading the shown screen out of memory, and the rows --dump-screen writes.
#include "frontend/text_frame.h"

#include <gtest/gtest.h>

namespace tarvic::frontend {
namespace {

// Colour text memory: two bytes a cell, the character first and then its attribute.
constexpr uint32_t kText = 0xB8000;

// `at` is a byte address, so row r, column c of an 80-column page is kText + 2 * (80 * r + c).
void put_text(platform::Memory& mem, uint32_t at, std::string_view s, uint8_t attr = 7) {
  for (char c : s) {
    mem.set_byte(at++, static_cast<uint8_t>(c));
    mem.set_byte(at++, attr);
  }
}

// The column count is a 16-bit word, low byte first, so 0x44B must be cleared too.
void set_mode(platform::Memory& mem, uint8_t mode, uint8_t columns) {
  mem.set_byte(0x449, mode);
  mem.set_byte(0x44A, columns);
  mem.set_byte(0x44B, 0);
}

TEST(TextFrame, CellsAndCursorOfTheShownPage) {
  platform::Memory mem;
  set_mode(mem, 3, 80);
  put_text(mem, kText + 2 * (80 * 2 + 5), "HI", 0x1E);
  mem.set_byte(0x450, 7);  // page 0 cursor: column 7
  mem.set_byte(0x451, 2);  // row 2
  mem.set_byte(0x460, 7);  // end line
  mem.set_byte(0x461, 6);  // start line
  TextFrame f = capture_text_frame(mem);
  EXPECT_TRUE(f.text);
  EXPECT_EQ(f.columns, 80);
  EXPECT_EQ(f.cells[2][5], (Cell{'H', 0x1E}));
  EXPECT_EQ(f.cells[2][6], (Cell{'I', 0x1E}));
  EXPECT_EQ(f.cursor_row, 2);
  EXPECT_EQ(f.cursor_column, 7);
  EXPECT_TRUE(f.cursor_visible());
  // Bit 5 of the start line hides the cursor, whatever the end line holds.
  mem.set_byte(0x461, 0x20);
  EXPECT_FALSE(capture_text_frame(mem).cursor_visible());
}

TEST(TextFrame, FortyColumnsAndAnotherPage) {
  platform::Memory mem;
  set_mode(mem, 1, 40);
  mem.set_byte(0x44E, 0x00);  // page 2 at 40 columns starts at 4096
  mem.set_byte(0x44F, 0x10);
  mem.set_byte(0x462, 2);
  // Each page's cursor takes two bytes, column then row, so page 2's pair starts at 0x454.
  mem.set_byte(0x450 + 4, 3);  // page 2's cursor column
  // 2 * 40 bytes are one 40-column row, so the text lands in row 1 of page 2.
  put_text(mem, kText + 0x1000 + 2 * 40, "ROW2");
  TextFrame f = capture_text_frame(mem);
  EXPECT_EQ(f.columns, 40);
  EXPECT_EQ(f.cells[1][0].ch, 'R');
  EXPECT_EQ(f.cursor_column, 3);
}

TEST(TextFrame, RowsAreTrimmedAndShowThePictures) {
  platform::Memory mem;
  set_mode(mem, 3, 80);
  for (uint32_t i = 0; i < 80 * 25; ++i) put_text(mem, kText + 2 * i, " ");
  put_text(mem, kText, "Ok   ");
  put_text(mem, kText + 2 * 80, "\xda\xc4\xbf \x01");
  // The explicit length keeps the NUL from ending the string. NUL and 0xFF both come out as
  // blanks, and the 0xFF is trimmed with the rest of the row's end.
  put_text(mem, kText + 2 * 160, std::string_view("A\0B\xff", 4));
  put_text(mem, kText + 2 * (80 * 24 + 79), "Z");
  std::string rows = text_rows(capture_text_frame(mem));
  std::string expected = "Ok\n\u250C\u2500\u2510 \u263A\nA B\n";
  // Rows 3 to 23 are empty but keep their newlines; in row 24 the blanks before the Z stay, since
  // only trailing ones are cut.
  for (int r = 3; r < 24; ++r) expected += "\n";
  expected += std::string(79, ' ') + "Z\n";
  EXPECT_EQ(rows, expected);
}

TEST(TextFrame, GraphicsModesDumpEmptyRows) {
  platform::Memory mem;
  set_mode(mem, 6, 80);
  // These bytes would show up as text if the mode were ignored.
  put_text(mem, kText, "XXXX");
  TextFrame f = capture_text_frame(mem);
  EXPECT_FALSE(f.text);
  EXPECT_EQ(text_rows(f), std::string(25, '\n'));
}

}  // namespace
}  // namespace tarvic::frontend
