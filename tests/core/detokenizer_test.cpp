// Typed lines against what LIST shows after tokenizing them.
#include "core/detokenizer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/tokenizer.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

// Checks listing as a round trip: a typed line is tokenized into the direct buffer, turned back
// into text in the console buffer and compared as a string. listed() does this for lines that can
// be typed and also checks where the lister stopped. Tests for bytes the tokenizer wouldn't be
// given by typing place them in the workspace themselves and call detokenize_line directly.
class DetokenizerTest : public ::testing::Test {
 protected:
  // Tokenizes `line` and lists it, checking that listing stopped at the line's own end.
  std::string listed(const std::string& line) {
    TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(line.c_str()));
    DetokenizedLine d = detokenize_line(in, fixed::kDirectBuffer);
    // The record length counts a 4-byte header and the closing zero, and `end` is the address of
    // that zero. One byte of text gives a length of 6 and an end 1 past the buffer's start.
    EXPECT_EQ(d.end, fixed::kDirectBuffer + t.record_length - 5) << line;
    EXPECT_EQ(in.ws.byte(fixed::kConsoleBuffer + d.length), 0);
    return listed_text(in, d);
  }

  void SetUp() override { in.CurrentLine = kDirectLine; }

  // Must stay declared before `in`, which is constructed with a reference to it; members are built
  // in this order and destroyed in reverse.
  platform::Machine machine;
  Interp in{machine};
};

struct Case {
  const char* typed;
  const char* listed;
};

// The listing need not equal what was typed: "X=1AND 2" gains a space, "?X" becomes PRINT X, and
// "A=100000" gets a ! because it is beyond the integer range.
const Case kCases[] = {
    {"PRINT\"HI\"", "PRINT\"HI\""},
    {"PRINT \"HI\"", "PRINT \"HI\""},
    {"X=1AND 2", "X=1 AND 2"},
    {"X = 1", "X = 1"},
    {"?X", "PRINT X"},
    {"?\"A\"", "PRINT\"A\""},
    {"print x;y", "PRINT X;Y"},
    {"PRINTX", "PRINTX"},
    {"FORI=1TO9", "FORI=1TO9"},
    {"FOR I=1TO 9 STEP 2", "FOR I=1 TO 9 STEP 2"},
    {"X=FNA(1)", "X=FNA(1)"},
    {"X=USR0(1)", "X=USR0(1)"},
    {"X=-USR(1)", "X=-USR(1)"},
    {"PRINT TAB(5);SPC(2)", "PRINT TAB(5);SPC(2)"},
    {"X=LEFT$(A$,1)+CHR$(65)", "X=LEFT$(A$,1)+CHR$(65)"},
    {"X=NOT 1", "X=NOT 1"},
    {"IF(X)THEN 10", "IF(X)THEN 10"},
    {"GOTO 100", "GOTO 100"},
    {"GO TO 100", "GOTO 100"},
    {"GO SUB 100", "GOSUB 100"},
    {"ON X GOTO 10,20,30", "ON X GOTO 10,20,30"},
    {"LIST 100-200", "LIST 100-200"},
    {"LIST .", "LIST ."},
    {"IF ERL=100 THEN", "IF ERL=100 THEN"},
    {"IF A THEN 10 ELSE 20", "IF A THEN 10 ELSE 20"},
    {"IF A THEN 10ELSE 20", "IF A THEN 10ELSE 20"},
    {"RESUME 100:RESTORE 100", "RESUME 100:RESTORE 100"},
    {"ERROR 5", "ERROR 5"},
    {"A=100000", "A=100000!"},
    {"A=1.5", "A=1.5"},
    {"A=1.23456789", "A=1.23456789#"},
    {"A=5#", "A=5#"},
    {"A=5!", "A=5!"},
    {"A=10:B=300", "A=10:B=300"},
    {"PRINT 1 2 3", "PRINT 123"},
    {"PRINT 12 :", "PRINT 12 :"},
    {"X=&H1F+&h2", "X=&H1F+&H2"},
    {"X=&17", "X=&O17"},
    {"' comment", "' comment"},
    {"PRINT 1 ' hi", "PRINT 1 ' hi"},
    {"PRINT:'x", "PRINT:'x"},
    {"REM aB", "REM aB"},
    {"REM:REM'x", "REM:REM'x"},
    {"DATA aB,c", "DATA aB,c"},
    {"DATA 1,2:PRINT 3", "DATA 1,2:PRINT 3"},
    {"a=b", "A=B"},
    {"PRINT \"aB\"", "PRINT \"aB\""},
    {"WHILE X", "WHILE X"},
    {"WHILE X:WEND", "WHILE X:WEND"},
    {"CALLS X", "CALLS X"},
    {"X=CVI(A$)", "X=CVI(A$)"},
    {"COM(1) ON", "COM(1) ON"},
    {"LINE INPUT A$", "LINE INPUT A$"},
    {"A\x01"
     "B",
     "A B"},
    {"PRINT \"\x1F\"", "PRINT \"\x1F\""},
};

TEST_F(DetokenizerTest, ListsTheTypedLine) {
  for (const Case& c : kCases) EXPECT_EQ(listed(c.typed), c.listed) << "typed: " << c.typed;
}

TEST_F(DetokenizerTest, PointerFormListsTheTargetLineNumber) {
  tokenize_line(in, reinterpret_cast<const uint8_t*>("GOTO 100"));
  // A record of line 100 just after the byte at 0x2000: link, number, text.
  const uint16_t before = 0x2000;
  // The pointer names the byte before the record, so the link is at +1 and the line number at +3.
  in.ws.set_word(before + 1, 0x2010);
  in.ws.set_word(before + 3, 100);
  // GOTO and the space take one byte each, so the reference's token is at +2 and its value at +3.
  // Both are replaced to make the pointer form.
  in.ws.set_byte(fixed::kDirectBuffer + 2, 0x0D);
  in.ws.set_word(fixed::kDirectBuffer + 3, before);
  EXPECT_EQ(listed_text(in, detokenize_line(in, fixed::kDirectBuffer)), "GOTO 100");
}

TEST_F(DetokenizerTest, StopsSilentlyAfter255Characters) {
  // The remark has 304 characters, of which "REM " and 251 x's are listed. listed() still expects
  // `end` at the line's closing zero, so the scan goes on after the text is full.
  std::string remark = "REM " + std::string(300, 'x');
  std::string text = listed(remark);
  EXPECT_EQ(text, remark.substr(0, 255));
}

TEST_F(DetokenizerTest, RecordsTheColumnOfTheErrorPosition) {
  tokenize_line(in, reinterpret_cast<const uint8_t*>("PRINT X:GOTO 10"));
  // PRINT is one token byte but five listed characters, so offset 2 becomes column 6, counted from
  // 0.
  in.ErrorPosition = fixed::kDirectBuffer + 2;  // the X
  EXPECT_EQ(detokenize_line(in, fixed::kDirectBuffer).error_column, 6);
  in.ErrorPosition = fixed::kDirectBuffer + 4;  // the GOTO token
  EXPECT_EQ(detokenize_line(in, fixed::kDirectBuffer).error_column, 8);
  // Position 0 matches no byte of the line, which gives -1.
  in.ErrorPosition = 0;
  EXPECT_EQ(detokenize_line(in, fixed::kDirectBuffer).error_column, -1);
}

TEST_F(DetokenizerTest, UnassignedTokensListAsNothing) {
  const uint8_t text[] = {'A', 0x9A, 'B', 0xFD, 0x87, 0};
  in.ws.copy_in(0x2000, text, sizeof text);
  DetokenizedLine d = detokenize_line(in, 0x2000);
  EXPECT_EQ(listed_text(in, d), "AB");
  EXPECT_EQ(d.end, 0x2005);
}

TEST_F(DetokenizerTest, PrefixBeforeTheEndOfLineDoesNotSwallowIt) {
  // The zero after the 0xFF prefix must still end the line. If it were taken as the prefix's
  // second byte, the lister would run on and show the Z.
  const uint8_t text[] = {'A', 0xFF, 0, 'Z', 0};
  in.ws.copy_in(0x2000, text, sizeof text);
  DetokenizedLine d = detokenize_line(in, 0x2000);
  EXPECT_EQ(listed_text(in, d), "A");
  EXPECT_EQ(d.end, 0x2002);
}

}  // namespace
}  // namespace tarvic
