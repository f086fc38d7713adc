// Typed lines against the exact bytes the tokenizer must store.
#include "core/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer_test_fixture.h"

namespace tarvic {
namespace {

using Bytes = std::vector<uint8_t>;

// The bytes of a literal, embedded NULs included.
template <size_t N>
Bytes b(const char (&s)[N]) {
  // N counts the literal's closing NUL, which is dropped. Going by length keeps inner zeros, such
  // as the high byte of a line number below 256.
  return Bytes(s, s + N - 1);
}

// Both helpers tokenize into the direct buffer of the same interpreter, so each call overwrites
// the line before it; tokens() therefore returns a copy.
class TokenizerTest : public test::DirectModeTest {
 protected:
  Bytes tokens(const std::string& line) {
    TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(line.c_str()));
    // Direct mode starts at a colon, from which next_char steps to the line's first token.
    EXPECT_EQ(t.text_ptr, fixed::kDirectColon);
    EXPECT_EQ(in.ws.byte(fixed::kDirectColon), ':');
    uint16_t n = t.record_length - 5;
    // The first zero ends the line and the other two form a zero link, which reads as the end of a
    // program.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(in.ws.byte(fixed::kDirectBuffer + n + k), 0);
    const uint8_t* p = in.ws.data() + fixed::kDirectBuffer;
    return Bytes(p, p + n);
  }
  // When tokenize_line throws, the layout checks in tokens() are never reached.
  uint8_t error_of(const std::string& line) {
    return error_raised([&] { tokens(line); });
  }
};

// Expected bytes go through b() so that zeros survive. A literal is split where a letter such as A
// or B follows a \x escape, which would otherwise take it in as another hex digit.
struct Case {
  const char* line;
  Bytes expected;
};

// Integers take the shortest form: 0 to 9 are one byte, 0x11 plus the digit; up to 255 is 0x0F and
// a byte; up to 32767 is 0x1C and a word, low byte first, so 300 gives 2C 01. Larger or fractional
// values are 0x1D and four bytes with the exponent last: 1.5 is 0.75 * 2^1, exponent 0x81. Blanks
// between digits are skipped, so 1 2 3 becomes 123. After GOTO and its like a number is 0x0E and a
// word instead.
const Case kCases[] = {
    // Keywords, names and blanks.
    {"PRINT X", b("\x91 X")},
    {"print x", b("\x91 X")},
    {"PRINTX", b("PRINTX")},
    {"PRINT\"HI\"", b("\x91\"HI\"")},
    {"?X", b("\x91X")},
    {"FORI=1TO9", b("FORI\xE7\x12TO9")},
    {"FOR I=1 TO 9", b("\x82 I\xE7\x12 \xCC \x1A")},
    {"FOR I=1TO 9", b("\x82 I\xE7\x12\xCC \x1A")},
    {"X=1AND 2", b("X\xE7\x12\xEE \x13")},
    {"X=FNA(1)", b("X\xE7\xD1"
                   "A(\x12)")},
    {"X=USR0(1)", b("X\xE7\xD0\x11(\x12)")},
    {"DEF FNA(X)=X", b("\x97 \xD1"
                       "A(X)\xE7X")},
    {"PRINT TAB(5)", b("\x91 \xCE\x16)")},
    {"PRINT TAB (5)", b("\x91 TAB (\x16)")},
    {"a=b", b("A\xE7"
              "B")},
    {"a1.b=2", b("A1.B\xE7\x13")},
    {"X 1", b("X 1")},
    {"A$=\"x\"", b("A$\xE7\"x\"")},
    {"WHILE X", b("\xB1\xE9 X")},
    {"ELSE", b(":\xA1")},
    {"X=1ELSE", b("X\xE7\x12:\xA1")},
    // Prefixed vocabularies and the search order.
    {"X=LEFT$(A$,1)", b("X\xE7\xFF\x81(A$,\x12)")},
    {"CALL X", b("\xB3 X")},
    {"CALLS X", b("\xFE\xA1 X")},
    {"COMMON X", b("\xFE\x8B X")},
    {"COM(1) ON", b("\xFE\x90(\x12) \x95")},
    {"X=CVI(A$)", b("X\xE7\xFD\x81(A$)")},
    {"DEFINT A", b("\xAD A")},
    {"DEFFNA", b("DEFFNA")},
    {"X=ERR", b("X\xE7\xD5")},
    {"INPUT#1,A", b("\x85#\x12,A")},
    {"LINE INPUT A$", b("\xB0 \x85 A$")},
    // Numbers in their constant forms; blanks after a number are kept.
    {"X=10:Y=300", b("X\xE7\x0F\x0A:Y\xE7\x1C\x2C\x01")},
    {"X=255+256", b("X\xE7\x0F\xFF\xE9\x1C\x00\x01")},
    {"X=32767", b("X\xE7\x1C\xFF\x7F")},
    {"A=100000", b("A\xE7\x1D\x00\x50\x43\x91")},
    {"A=1.5", b("A\xE7\x1D\x00\x00\x40\x81")},
    {"A=.5", b("A\xE7\x1D\x00\x00\x00\x80")},
    {"ERROR 5", b("\xA7 \x16")},
    {"PRINT 1 2 3", b("\x91 \x0F\x7B")},
    {"PRINT 12 :", b("\x91 \x0F\x0C :")},
    {"PRINT 12\t;", b("\x91 \x0F\x0C\t;")},
    {"X=&H1F", b("X\xE7\x0C\x1F\x00")},
    {"X=&h1f", b("X\xE7\x0C\x1F\x00")},
    {"X=&O17", b("X\xE7\x0B\x0F\x00")},
    {"X=&17", b("X\xE7\x0B\x0F\x00")},
    {"X=&HFFFF", b("X\xE7\x0C\xFF\xFF")},
    {"X=-1", b("X\xE7\xEA\x12")},
    // Line references.
    {"GOTO 100", b("\x89 \x0E\x64\x00")},
    {"GO TO 100", b("\x89 \x0E\x64\x00")},
    {"GO SUB 100", b("\x8D \x0E\x64\x00")},
    {"go sub 100", b("\x8D \x0E\x64\x00")},
    {"GOSUB 100", b("\x8D \x0E\x64\x00")},
    {"GOTO100", b("GOTO100")},
    {"GOTO 1 0", b("\x89 \x0E\x0A\x00")},
    {"GOTO 65529", b("\x89 \x0E\xF9\xFF")},
    {"GOTO 65530", b("\x89 \x0E\x99\x19\x0E\x00\x00")},
    {"IF A THEN 10 ELSE 20", b("\x8B A \xCD \x0E\x0A\x00 :\xA1 \x0E\x14\x00")},
    {"RESUME 100", b("\xA8 \x0E\x64\x00")},
    {"RESTORE 100", b("\x8C \x0E\x64\x00")},
    {"ON X GOTO 10,20,30", b("\x95 X \x89 \x0E\x0A\x00,\x0E\x14\x00,\x0E\x1E\x00")},
    {"LIST 100-200", b("\x93 \x0E\x64\x00\xEA\x0E\xC8\x00")},
    {"LIST .", b("\x93 .")},
    {"IF ERL=100 THEN", b("\x8B \xD4\xE7\x0E\x64\x00 \xCD")},
    {"GOTO 10:PRINT 10", b("\x89 \x0E\x0A\x00:\x91 \x0F\x0A")},
    {"RUN X10", b("\x8A X10")},
    // Text kept as typed: strings, remarks, DATA.
    {"PRINT \"aB\"", b("\x91 \"aB\"")},
    {"PRINT \"a", b("\x91 \"a")},
    {"REM aB:PRINT", b("\x8F aB:PRINT")},
    {"' comment", b(":\x8F\xD9 comment")},
    {"PRINT 1 'x", b("\x91 \x12 :\x8F\xD9x")},
    {"DATA aB,c", b("\x84 aB,c")},
    {"DATA 1,\"a:b\",2:PRINT 3", b("\x84 1,\"a:b\",2:\x91 \x14")},
    {"DATA \xC3\xA9", b("\x84 \xC3\xA9")},
    {"PRINT \"\x01\x1F\"", b("\x91 \"\x01\x1F\"")},
    // Bytes that cannot stay: high bytes are dropped, control characters become blanks.
    {"A\xC3\xA9", b("A")},
    {"A\x01"
     "B",
     b("A B")},
    {"A\x1F"
     "B",
     b("A B")},
    {"A\tB", b("A\tB")},
};

TEST_F(TokenizerTest, StoresTheExpectedBytes) {
  // All cases share one interpreter, so state left over from one line would show up in the next.
  for (const Case& c : kCases) EXPECT_EQ(tokens(c.line), c.expected) << "line: " << c.line;
}

TEST_F(TokenizerTest, DoublePrecisionConstantIsEightBytes) {
  Bytes t = tokens("A=1.23456789");
  // Two bytes for A and the equals token, then the 0x1F marker and eight bytes of value. The
  // assertion protects the indexing below.
  ASSERT_EQ(t.size(), 2u + 9u);
  EXPECT_EQ(t[2], 0x1F);
  EXPECT_EQ(t[10], 0x81);  // exponent byte: 1.23 is 0.61 * 2^1
}

TEST_F(TokenizerTest, LineBufferOverflowAtTheThreeHundredFifteenthByte) {
  // Each A is stored as one byte, so typed and stored lengths agree: 314 fit and one more raises
  // error 23.
  EXPECT_EQ(tokens(std::string(314, 'A')).size(), 314u);
  EXPECT_EQ(error_of(std::string(315, 'A')), 23);
  std::string sums;
  while (sums.size() < 400) sums += "1+";
  // The limit holds for tokens as well: each "1+" is stored as two bytes, a constant and an
  // operator.
  EXPECT_EQ(error_of(sums), 23);
  EXPECT_EQ(in.ws.byte(fixed::kDirectBuffer), 0) << "the partial line is discarded";
}

TEST_F(TokenizerTest, RadixConstantErrors) {
  // &H10000 is 65536, one more than 16 bits hold, so it overflows; 8 is no octal digit, so &O8 is
  // a syntax error.
  EXPECT_EQ(error_of("X=&H10000"), 6);
  EXPECT_EQ(error_of("X=&O8"), 2);
}

TEST_F(TokenizerTest, RecordLengthCountsLinkNumberAndTerminator) {
  TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>("PRINT"));
  EXPECT_EQ(t.record_length, 1 + 5);
  t = tokenize_line(in, reinterpret_cast<const uint8_t*>(""));
  // An empty line still has its two-byte link, two-byte number and terminator.
  EXPECT_EQ(t.record_length, 5);
}

TEST_F(TokenizerTest, StartupAllowsLineReferencesUpTo65535) {
  // CurrentLine alone selects the limit, so it is set before each call.
  in.CurrentLine = kStartupLine;
  EXPECT_EQ(tokens("GOTO 65535"), b("\x89 \x0E\xFF\xFF"));
  in.CurrentLine = kDirectLine;
  // The direct limit is 65529. Taking the last 5 would pass it, so the reference ends at 6553 (99
  // 19) and the 5 becomes a second reference.
  EXPECT_EQ(tokens("GOTO 65535"), b("\x89 \x0E\x99\x19\x0E\x05\x00"));
}

}  // namespace
}  // namespace tarvic
