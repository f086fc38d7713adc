// Recognition of PRINT USING format pieces: literal text, string fields and numeric fields
// with their positions and flags.
#include <gtest/gtest.h>

#include <string>

#include "console/using_format.h"

namespace tarvic {
namespace {

UsingPiece scan(const std::string& fmt, size_t pos = 0, uint8_t currency = '$') {
  return scan_using_piece(reinterpret_cast<const uint8_t*>(fmt.data()), fmt.size(), pos, currency);
}

struct NumericCase {
  const char* fmt;
  size_t length;
  uint8_t before, after, flags;
};

TEST(UsingFormat, NumericFields) {
  const NumericCase cases[] = {
      {"#", 1, 1, 0, 0x80},
      {"##.##", 5, 2, 3, 0x80},
      {"##.", 3, 2, 1, 0x80},
      {".##", 3, 0, 3, 0x80},
      {"**$#,###.##", 11, 8, 3, 0xF0},
      {"+#.##", 5, 2, 3, 0x88},
      {"#.##-", 5, 1, 3, 0x84},
      {"#.##+", 5, 1, 3, 0x8C},
      {"+##-", 3, 3, 0, 0x88},  // a leading sign leaves a "-" after it as text
      {"##.##^^^^", 9, 2, 3, 0x81},
      {"##.##^^^^-", 10, 2, 3, 0x85},
      {"##.##^^^x", 5, 2, 3, 0x80},  // three carets are text
      {"#^^^^^", 5, 1, 0, 0x81},     // exactly four
      {"$$###", 5, 5, 0, 0x90},
      {"**", 2, 2, 0, 0xA0},
      {"$$", 2, 2, 0, 0x90},
      {"**#.#", 5, 3, 2, 0xA0},
      {"#,##", 4, 4, 0, 0xC0},
      {"#.#,", 3, 1, 2, 0x80},  // a comma after the point ends the field
      {"##x", 2, 2, 0, 0x80},
      {"+$$#", 4, 4, 0, 0x98},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    UsingPiece p = scan(c.fmt);
    ASSERT_EQ(p.kind, UsingPieceKind::Numeric);
    EXPECT_EQ(p.length, c.length);
    EXPECT_EQ(p.field.before, c.before);
    EXPECT_EQ(p.field.after, c.after);
    EXPECT_EQ(p.field.flags, c.flags);
  }
}

struct OtherCase {
  const char* fmt;
  UsingPieceKind kind;
  size_t length;
  uint8_t ch;     // literal
  uint8_t width;  // string field
};

TEST(UsingFormat, TextAndStringFields) {
  using K = UsingPieceKind;
  const OtherCase cases[] = {
      {"!", K::String, 1, 0, 1},
      {"!x", K::String, 1, 0, 1},
      {"&", K::StringAll, 1, 0, 0},
      {"\\  \\", K::String, 4, 0, 4},
      {"\\\\", K::String, 2, 0, 2},
      {"\\ x", K::Literal, 1, '\\', 0},  // no closing backslash
      {"\\", K::Literal, 1, '\\', 0},
      {"_#x", K::Literal, 2, '#', 0},
      {"__", K::Literal, 2, '_', 0},
      {"_", K::Literal, 1, '_', 0},  // the last character is text
      {"+", K::Literal, 1, '+', 0},
      {"+x", K::Literal, 1, '+', 0},  // no field follows: the sign is text
      {"+!", K::Literal, 1, '+', 0},
      {"$#", K::Literal, 1, '$', 0},
      {"*#", K::Literal, 1, '*', 0},
      {".x", K::Literal, 1, '.', 0},
      {".", K::Literal, 1, '.', 0},
      {"T", K::Literal, 1, 'T', 0},
      {"^^^^", K::Literal, 1, '^', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    UsingPiece p = scan(c.fmt);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.length, c.length);
    if (c.kind == K::Literal) {
      EXPECT_EQ(p.ch, c.ch);
    }
    if (c.kind == K::String) {
      EXPECT_EQ(p.width, c.width);
    }
  }
}

TEST(UsingFormat, CurrencyCharacterComesFromTheWorkspaceByte) {
  EXPECT_EQ(scan("$$#", 0, '$').kind, UsingPieceKind::Numeric);
  EXPECT_EQ(scan("$$#", 0, '#').kind, UsingPieceKind::Literal);
  UsingPiece p = scan("**@#", 0, '@');
  ASSERT_EQ(p.kind, UsingPieceKind::Numeric);
  EXPECT_EQ(p.field.flags, 0xB0);
  EXPECT_EQ(p.field.before, 4);
}

TEST(UsingFormat, ScanStartsAtTheGivenPosition) {
  UsingPiece p = scan("ab##.#", 2);
  ASSERT_EQ(p.kind, UsingPieceKind::Numeric);
  EXPECT_EQ(p.length, 4u);
  EXPECT_EQ(scan("ab##", 1).ch, 'b');
}

}  // namespace
}  // namespace tarvic
