// Recognition of PRINT USING format pieces: literal text, string fields and numeric fields
// with their positions and flags.
#include <gtest/gtest.h>

#include <memory>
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

// The plan a format is kept as: the pieces scan_using_piece finds one by one, with each run of
// literal characters joined into one step. Written out as text: "[N b.a/flags]" for a numeric
// field, "[S w]" for a string field, "[&]", and literal runs as "<text>".
std::string by_pieces(const std::string& fmt, uint8_t currency) {
  std::string out, run;
  const auto* p = reinterpret_cast<const uint8_t*>(fmt.data());
  for (size_t pos = 0; pos < fmt.size();) {
    UsingPiece piece = scan_using_piece(p, fmt.size(), pos, currency);
    pos += piece.length;
    if (piece.kind == UsingPieceKind::Literal) {
      run += static_cast<char>(piece.ch);
      continue;
    }
    if (!run.empty()) out += "<" + run + ">";
    run.clear();
    if (piece.kind == UsingPieceKind::Numeric) {
      out += "[N " + std::to_string(piece.field.before) + "." + std::to_string(piece.field.after) +
             "/" + std::to_string(piece.field.flags) + "]";
    } else {
      out += piece.kind == UsingPieceKind::StringAll ? "[&]"
                                                     : "[S " + std::to_string(piece.width) + "]";
    }
  }
  if (!run.empty()) out += "<" + run + ">";
  return out;
}

std::string by_plan(const UsingPlan& plan) {
  std::string out;
  for (int k = 0; k < plan.step_count; ++k) {
    const UsingPlan::Step& s = plan.steps[k];
    switch (s.kind) {
      case UsingPieceKind::Literal:
        out += "<" +
               std::string(reinterpret_cast<const char*>(plan.literals) + s.literal_at,
                           s.literal_len) +
               ">";
        break;
      case UsingPieceKind::Numeric:
        out += "[N " + std::to_string(s.field.before) + "." + std::to_string(s.field.after) + "/" +
               std::to_string(s.field.flags) + "]";
        break;
      case UsingPieceKind::String:
        out += "[S " + std::to_string(s.width) + "]";
        break;
      case UsingPieceKind::StringAll:
        out += "[&]";
        break;
    }
  }
  return out;
}

const char* const kPlanFormats[] = {
    "#####.## +##.###^^^^ &",
    "**$#,###.##-",
    "$$#,##.##+ and %",
    "Total: ##.##^^^^^ !",
    "_#_!_&_\\ literal escapes _",
    "\\  \\ x \\",
    "+.## ##. .#",
    "abc",
    "#",
    "**",
    "$$",
    "+",
    "_",
    "##,##,##.#,#",
    "##.##^^^",
    "%####.#% ###%",
};

TEST(UsingFormat, PlanIsThePiecesScannedOneByOne) {
  for (const char* f : kPlanFormats) {
    for (uint8_t currency : {uint8_t{'$'}, uint8_t{'#'}, uint8_t{'\\'}}) {
      SCOPED_TRACE(std::string(f) + " currency " + static_cast<char>(currency));
      const std::string fmt(f);
      UsingPlan plan;
      make_using_plan(reinterpret_cast<const uint8_t*>(fmt.data()), fmt.size(), currency, plan);
      EXPECT_EQ(by_plan(plan), by_pieces(fmt, currency));
    }
  }
  UsingPlan plan;
  const std::string fmt = "## x ##";
  make_using_plan(reinterpret_cast<const uint8_t*>(fmt.data()), fmt.size(), '$', plan);
  EXPECT_EQ(by_plan(plan), "[N 2.0/128]< x >[N 2.0/128]");
}

// The cache hands out the plan of the very bytes and currency asked for, whatever it held
// before: more formats than it has slots, in turn, and one format under two currencies.
TEST(UsingFormat, CachedPlansAreThoseOfTheirFormat) {
  auto cache = std::make_unique<UsingPlanCache>();
  for (int round = 0; round < 3; ++round) {
    for (const char* f : kPlanFormats) {
      for (uint8_t currency : {uint8_t{'$'}, uint8_t{'#'}}) {
        const std::string fmt(f);
        SCOPED_TRACE(fmt);
        const UsingPlan& plan =
            cache->plan(reinterpret_cast<const uint8_t*>(fmt.data()), fmt.size(), currency);
        EXPECT_EQ(by_plan(plan), by_pieces(fmt, currency));
      }
    }
  }
  // Formats that differ only past a common beginning, or in length.
  for (const char* f : {"##.#", "##.##", "##.#x", "##.#", "##."}) {
    const std::string fmt(f);
    EXPECT_EQ(by_plan(cache->plan(reinterpret_cast<const uint8_t*>(fmt.data()), fmt.size(), '$')),
              by_pieces(fmt, '$'))
        << fmt;
  }
}

}  // namespace
}  // namespace tarvic
