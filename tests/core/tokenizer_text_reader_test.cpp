// next_char, current_char, expect_char and read_line_number over tokenized text.
#include <gtest/gtest.h>

#include <vector>

#include "core/text_reader.h"
#include "core/tokenizer.h"
#include "tokenizer_test_fixture.h"

namespace tarvic {
namespace {

// These tests check how the text reader steps through tokenized text, fed either as raw bytes or
// as a source line run through the tokenizer. Both helpers leave TextPtr where one next_char makes
// the first item current. Reading a constant also fills in.Const, and later checks look at that
// shared state, so the order of calls within a test matters. The last two tests go round the
// helpers: one scans a plain character string, the other measures lines in the direct buffer.
class TextReaderTest : public test::DirectModeTest {
 protected:
  // Puts raw tokenized text after a ':' at 0x2000 and starts reading before it.
  void text(std::vector<uint8_t> bytes) {
    // This zero ends the text, so next_char gives 0 after the last item instead of running into
    // old workspace bytes.
    bytes.push_back(0);
    in.ws.set_byte(0x2000, ':');
    in.ws.copy_in(0x2001, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // TextPtr starts on the ':' because next_char moves forward before it reads: the first call
    // lands on 0x2001.
    in.TextPtr = 0x2000;
  }
  void typed(const char* line) {
    in.TextPtr = tokenize_line(in, reinterpret_cast<const uint8_t*>(line)).text_ptr;
  }
  uint8_t error_of(void (*f)(Interp&)) {
    return error_raised([&] { f(in); });
  }
};

TEST_F(TextReaderTest, NextCharSkipsBlanksAndStepsOverConstants) {
  text({'X', ' ', '\t', 0xE7, '\n', 0x0F, 10, ' ', ':', 0x1C, 0x00, 0x01, 0x91});
  EXPECT_EQ(next_char(in), 'X');
  EXPECT_EQ(in.TextPtr, 0x2001);
  EXPECT_EQ(next_char(in), 0xE7);
  EXPECT_EQ(in.TextPtr, 0x2004);
  EXPECT_EQ(next_char(in), 0x0F);
  EXPECT_EQ(in.LastFetch, 0x2006);
  // The lead byte 0x0F is at 0x2006 and its value 10 at 0x2007. LastFetch keeps the first address
  // while TextPtr waits on the second, so the next call goes on from 0x2008.
  EXPECT_EQ(in.TextPtr, 0x2007) << "on the constant's last byte";
  EXPECT_EQ(in.Const.after, 0x2008);
  EXPECT_EQ(in.Const.type, ValueType::Integer);
  EXPECT_EQ(in.Const.value.i, 10);
  EXPECT_EQ(current_char(in), 0x0F) << "current_char repeats the constant";
  EXPECT_EQ(next_char(in), ':');
  EXPECT_EQ(in.TextPtr, 0x2009);
  EXPECT_EQ(next_char(in), 0x1C);
  // Value bytes come low byte first: 0x00 + 0x01 * 256 = 256.
  EXPECT_EQ(in.Const.value.i, 256);
  EXPECT_EQ(next_char(in), 0x91);
  EXPECT_EQ(next_char(in), 0);
  EXPECT_TRUE(is_statement_end(current_char(in)));
}

TEST_F(TextReaderTest, ConstantsLoadTheirValuesAndTypes) {
  struct Case {
    std::vector<uint8_t> bytes;
    ValueType type;
    uint16_t word;
  };
  // Small values sit in the lead byte itself, counted from 0x11: 0x1A - 0x11 = 9. The other leads
  // here take two bytes, low first, so 0xF9 0xFF is 0xFFF9 = 65529, compared as an unsigned word.
  const Case cases[] = {
      {{0x11}, ValueType::Integer, 0},
      {{0x1A}, ValueType::Integer, 9},
      {{0x1B}, ValueType::Integer, 10},
      {{0x0B, 0x0F, 0x00}, ValueType::Integer, 15},
      {{0x0C, 0xFF, 0xFF}, ValueType::Integer, 0xFFFF},
      {{0x0E, 0xF9, 0xFF}, ValueType::Integer, 65529},
      {{0x0D, 0x34, 0x12}, ValueType::Integer, 0x1234},
  };
  for (const Case& c : cases) {
    text(c.bytes);
    EXPECT_EQ(next_char(in), c.bytes[0]);
    EXPECT_EQ(in.Const.type, c.type);
    EXPECT_EQ(in.Const.word, c.word);
    EXPECT_EQ(next_char(in), 0) << "the byte after the constant comes next";
  }
  text({0x1D, 0x00, 0x50, 0x43, 0x91});
  next_char(in);
  EXPECT_EQ(in.Const.type, ValueType::Single);
  // The four bytes are stored low first, so the last one, 0x91, becomes the top byte of the bits.
  EXPECT_EQ(in.Const.value.s.bits, 0x91435000u);
  text({0x1F, 1, 2, 3, 4, 5, 6, 7, 0x81});
  next_char(in);
  EXPECT_EQ(in.Const.type, ValueType::Double);
  EXPECT_EQ(in.Const.value.d.bits, 0x8107060504030201u);
  EXPECT_EQ(next_char(in), 0);
}

TEST_F(TextReaderTest, ConstantValueBytesAreNeverReadAsText) {
  text({0x1C, ':', 0x00, ' ', 0x0E, 0x00, 0x00, 'A'});  // 0x3A and 0 inside constants
  EXPECT_EQ(next_char(in), 0x1C);
  EXPECT_EQ(next_char(in), 0x0E);
  EXPECT_EQ(next_char(in), 'A');
}

TEST_F(TextReaderTest, ExpectChar) {
  typed("(X)");
  next_char(in);
  // expect_char steps past the match and returns the character after it, so X is current when the
  // comma is asked for next.
  EXPECT_EQ(expect_char(in, '('), 'X');
  EXPECT_EQ(error_of([](Interp& i) { expect_char(i, ','); }), 2);
  typed("44");  // 0x0F 0x2C: the value byte reads like a comma
  next_char(in);
  // TextPtr now rests on the 0x2C itself, so a check of the byte there would wrongly find a comma.
  EXPECT_EQ(error_of([](Interp& i) { expect_char(i, ','); }), 2)
      << "a constant's value byte is not text";
}

TEST_F(TextReaderTest, ReadLineNumberFromConstants) {
  typed("GOTO 100:");
  next_char(in);
  // The first call gives the GOTO token, the second the constant that read_line_number needs as
  // the current item.
  next_char(in);
  LineNumberRef ref = read_line_number(in);
  EXPECT_EQ(ref.value, 100);
  EXPECT_FALSE(ref.pointer);
  EXPECT_EQ(current_char(in), ':');
  text({0x0D, 0x00, 0x30, ','});
  next_char(in);
  ref = read_line_number(in);
  EXPECT_TRUE(ref.pointer);
  EXPECT_EQ(ref.value, 0x3000);
  EXPECT_EQ(current_char(in), ',');
}

TEST_F(TextReaderTest, ReadLineNumberFromDigits) {
  struct Case {
    const char* digits;
    uint16_t current_line;
    uint16_t value;
    bool overflow;
    uint8_t left;
  };
  // The current line sets the limit: 65529 in direct mode, 65535 at startup. A digit that would
  // pass it is not taken: 6553 * 10 + 0 = 65530 is too large for direct mode, so 6553 stays and
  // the '0' is left current.
  const Case cases[] = {
      {"65529,", kDirectLine, 65529, false, ','}, {"65530", kDirectLine, 6553, true, '0'},
      {"65535", kStartupLine, 65535, false, 0},   {"65536", kStartupLine, 6553, true, '6'},
      {"1 2", kDirectLine, 12, false, 0},         {"A", kDirectLine, 0, false, 'A'},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.digits, c.digits + std::char_traits<char>::length(c.digits));
    text(bytes);
    in.CurrentLine = c.current_line;
    next_char(in);
    LineNumberRef ref = read_line_number(in);
    EXPECT_EQ(ref.value, c.value) << c.digits;
    EXPECT_EQ(ref.overflow, c.overflow) << c.digits;
    EXPECT_EQ(current_char(in), c.left) << c.digits;
  }
}

TEST_F(TextReaderTest, ScanLineNumberLeavesTrailingBlanks) {
  LineNumberScan s = scan_line_number(reinterpret_cast<const uint8_t*>("1 0  X"), 65529);
  EXPECT_EQ(s.value, 10);
  // The length covers "1 0" with its inner blank, but not the two blanks before X.
  EXPECT_EQ(s.length, 3u);
  EXPECT_FALSE(s.overflow);
}

TEST_F(TextReaderTest, FindLineEndReadsStringsRemarksAndDataAsCharacters) {
  // The odd bytes equal lead bytes of constants. Taking 0x0C in the first string for one would
  // skip two bytes, the closing quote and the ending zero, and miss the line's end.
  const char* lines[] = {"PRINT \"\x0C\"",   "REM \x1F",       "DATA \x1D",
                         "PRINT 1.5:' \x0B", "X=&H1F:GOTO 10", "DATA \"a:\x0C\":PRINT 300"};
  for (const char* line : lines) {
    TokenizedLine t = tokenize_line(in, reinterpret_cast<const uint8_t*>(line));
    EXPECT_EQ(find_line_end(in.ws, fixed::kDirectBuffer),
              fixed::kDirectBuffer + t.record_length - 5)
        << line;
  }
}

}  // namespace
}  // namespace tarvic
