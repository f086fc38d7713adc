// Free format, PRINT USING fields, HEX$/OCT$, and the print-and-scan-back properties.
#include <gtest/gtest.h>

#include <random>

#include "number_test_util.h"
#include "values/arith_double.h"
#include "values/arith_single.h"
#include "values/number_convert.h"
#include "values/number_text.h"

namespace tarvic {
namespace {

using test::ND;
using test::NI;
using test::NS;

Number scan_text(const std::string& text) {
  return scan_number(reinterpret_cast<const uint8_t*>(text.data()), text.size()).value;
}

struct FreeCase {
  Number n;
  std::string want;
};

TEST(FormatFree, Cases) {
  const Double third = double_div(test::D(1), test::D(3)).value;
  const FreeCase cases[] = {
      {NI(0), " 0"},
      {NI(-32768), "-32768"},
      {NI(32767), " 32767"},
      {NS(0), " 0"},
      {NS(0.5f), " .5"},
      {NS(0.0001234f), " .0001234"},
      {NS(0.00001234f), " 1.234E-05"},
      {NS(1e7f), " 1E+07"},
      {NS(9999999), " 9999999"},
      {NS(1000000), " 1000000"},
      {NS(100), " 100"},
      {NS(-1.5f), "-1.5"},
      {Number::single(single_div(test::S(1), test::S(3)).value), " .3333333"},
      {Number::dbl(third), " .3333333333333333"},
      {ND(123456789), " 123456789"},
      {ND(1e16), " 1D+16"},
      {ND(0.1), " .1"},
      {NS(0.1f), " .1"},
      {NS(1.5e-10f), " 1.5E-10"},
      {NS(123456789), " 1.234568E+08"},
      {NS(3.14159265f), " 3.141593"},
      {Number::single(single_largest(false)), " 1.701412E+38"},
      {Number::single(single_largest(true)), "-1.701412E+38"},
      {Number::single(Single{0x01000000}), " 2.938736E-39"},
      {Number::dbl(double_largest(false)), " 1.701411834604692D+38"},
      // 9999999.6 rounds to an eighth digit: shown as the next power of ten.
      {NS(9999999.5f), " 1E+07"},
      {NS(0.001f), " .001"},
      {NS(1234.5f), " 1234.5"},
  };
  for (const FreeCase& c : cases) EXPECT_EQ(format_free(c.n), c.want);
}

struct FieldCase {
  Number n;
  uint8_t before, after, flags;
  std::string want;
};

TEST(FormatField, Cases) {
  constexpr uint8_t F = kUsingFieldMode;
  const FieldCase cases[] = {
      {NS(3.14159f), 3, 3, F, "  3.14"},
      {NI(1000), 3, 3, F, "%1000.00"},
      {NS(-0.5f), 3, 3, F, " -0.50"},
      {NS(0.5f), 2, 3, F, " 0.50"},
      {NS(-0.5f), 1, 3, F, "-.50"},
      {NS(0.5f), 0, 3, F, ".50"},
      {NS(12.5f), 2, 3, F, "12.50"},
      {NS(-12.5f), 2, 3, F, "%-12.50"},
      {NS(0.125f), 1, 3, F, "0.13"},
      {NS(2.675f), 1, 3, F, "2.68"},  // 2.675! is 2.6749999...: seven digits say 2675000
      {NS(9.996f), 1, 3, F, "%10.00"},
      {NS(3.7f), 3, 0, F, "  4"},
      {NS(0.3f), 2, 0, F, " 0"},
      {NI(0), 2, 3, F, " 0.00"},
      {NI(-7), 3, 0, F, " -7"},
      {NS(123456789), 10, 0, F, " 123456800"},
      {ND(1.0 / 3), 2, 3, F, " 0.33"},
      {ND(1e17), 2, 3, F, "% 1D+17"},
      {NS(1.5f), 4, 3, F | kUsingAsteriskFill, "***1.50"},
      {NS(-1.5f), 3, 3, F | kUsingAsteriskFill, "*-1.50"},
      {NS(1.5f), 4, 3, F | kUsingCurrency, "  $1.50"},
      {NS(123.5f), 4, 3, F | kUsingCurrency, "$123.50"},
      {NS(1234.5f), 4, 3, F | kUsingCurrency, "%$1234.50"},
      {NS(1.5f), 4, 3, F | kUsingAsteriskFill | kUsingCurrency, "**$1.50"},
      {NS(1234567), 9, 0, F | kUsingCommas, "1,234,567"},
      {NI(1234), 6, 3, F | kUsingCommas, " 1,234.00"},
      // Lengths that are multiples of three: no separator before the first digit.
      {NI(123), 6, 0, F | kUsingCommas, "   123"},
      {ND(123456), 8, 0, F | kUsingCommas, " 123,456"},
      {ND(123456789), 12, 0, F | kUsingCommas, " 123,456,789"},
      {NS(1.5f), 3, 3, F | kUsingPlusSign, " +1.50"},
      {NS(-1.5f), 3, 3, F | kUsingPlusSign, " -1.50"},
      {NS(-1.5f), 2, 3, F | kUsingTrailingSign, " 1.50-"},
      {NS(1.5f), 2, 3, F | kUsingTrailingSign, " 1.50 "},
      {NS(1.5f), 2, 3, F | kUsingTrailingSign | kUsingPlusSign, " 1.50+"},
      {NS(234.56f), 2, 3, F | kUsingExponent, " 2.35E+02"},
      {NS(-234.56f), 2, 3, F | kUsingExponent, "-2.35E+02"},
      {NS(234.56f), 3, 3, F | kUsingExponent | kUsingPlusSign, "+23.46E+01"},
      {NS(234.56f), 2, 3, F | kUsingExponent | kUsingTrailingSign, "23.46E+01 "},
      {NS(5), 0, 3, F | kUsingExponent, ".50E+01"},
      {NS(0), 2, 3, F | kUsingExponent, " 0.00E+00"},
      {NI(12), 2, 3, F | kUsingExponent, " 1.20E+01"},
      {NS(9.999f), 2, 3, F | kUsingExponent, " 1.00E+01"},
      {ND(1e-30), 2, 3, F | kUsingExponent, " 1.00D-30"},
      {NS(1.5f), 3, 5, F | kUsingExponent, " 15.0000E-01"},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(format_field(c.n, UsingField{c.before, c.after, c.flags}, '$'), c.want)
        << format_free(c.n) << " B=" << int(c.before) << " A=" << int(c.after) << " flags "
        << std::hex << int(c.flags);
  }
  // The currency character is whatever the workspace holds.
  EXPECT_EQ(format_field(NS(1.5f), UsingField{4, 3, F | kUsingCurrency}, '\\'), "  \\1.50");
}

// The widest fields a direct call can ask for (255 positions on each side of the point): every
// position is there, and nothing more.
TEST(FormatField, WidestFields) {
  constexpr uint8_t F = kUsingFieldMode;
  struct Wide {
    Number n;
    uint8_t flags;
    size_t length, point;
  };
  const Wide cases[] = {
      {ND(-1.0 / 3), F, 510, 255},
      {ND(-1.0 / 3), F | kUsingExponent, 514, 255},
      {NS(123456.5f), F | kUsingCommas | kUsingCurrency | kUsingAsteriskFill, 510, 255},
      // 255 integer digits with their commas do not fit: "%", 339 characters, the point.
      {NS(-123456.5f), F | kUsingCommas | kUsingExponent | kUsingTrailingSign, 600, 340},
      {NI(-32768), F | kUsingCommas, 510, 255},
  };
  for (const Wide& c : cases) {
    const std::string s = format_field(c.n, UsingField{255, 255, c.flags}, '$');
    EXPECT_EQ(s.size(), c.length) << std::hex << int(c.flags);
    EXPECT_EQ(s.find('.'), c.point) << std::hex << int(c.flags);
  }
}

TEST(FormatField, EveryFieldThatFitsHasExactlyItsPositionsBeforeThePoint) {
  const Number values[] = {NI(0),
                           NI(-32768),
                           NS(0.5f),
                           NS(-3.25f),
                           NS(1234567),
                           NS(1e-20f),
                           NS(-9.999f),
                           ND(1e15),
                           ND(-0.001),
                           NS(99.995f),
                           Number::single(single_largest(true))};
  for (const Number& n : values) {
    for (int before = 0; before < 25; ++before) {
      for (int after = 0; before + after < 25; ++after) {
        for (int flags = 0; flags < 0x80; ++flags) {
          if (flags & 0x02) continue;  // no such flag
          const UsingField f{static_cast<uint8_t>(before), static_cast<uint8_t>(after),
                             static_cast<uint8_t>(0x80 | flags)};
          const std::string text = format_field(n, f, '$');
          if (text[0] == '%') continue;
          size_t end = after ? text.find('.') : text.find_first_of("ED");
          if (end == std::string::npos) end = text.size() - ((flags & kUsingTrailingSign) ? 1 : 0);
          ASSERT_EQ(end, static_cast<size_t>(before))
              << '"' << text << "\" for " << format_free(n) << " B=" << before << " A=" << after
              << " flags " << std::hex << flags;
        }
      }
    }
  }
}

TEST(FormatRadix, HexAndOctal) {
  EXPECT_EQ(format_hex(0), "0");
  EXPECT_EQ(format_hex(0xFFFF), "FFFF");
  EXPECT_EQ(format_hex(0x0A0), "A0");
  EXPECT_EQ(format_octal(0), "0");
  EXPECT_EQ(format_octal(0xFFFF), "177777");
  EXPECT_EQ(format_octal(8), "10");
}

// Printing a single and scanning the text back.
//
// Seven digits cannot tell every pair of singles apart (above about 8.4E+06 in the leading
// digits neighbouring singles may share a text), so the property that holds for every single
// is that the text is a fixed point: scanning it gives a number that prints the same text.
// Singles that are themselves the value of a 7-digit decimal (the result of scanning one)
// come back bit for bit, and so do all integral singles up to 9999999.
TEST(FreeFormatProperty, TextOfASingleScansBackToTheSameText) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kSamples = 50'000;
#else
  constexpr int kSamples = 400'000;
#endif
  std::mt19937 rng(7);
  int failures = 0;
  for (int i = 0; i < kSamples; ++i) {
    Single s{static_cast<uint32_t>(rng())};
    if (is_zero(s)) continue;
    const std::string text = format_free(Number::single(s));
    const Number back = scan_text(text);
    const Single back_single = to_single(back).value;
    const std::string again = format_free(Number::single(back_single));
    if (again != text && failures++ < 10)
      ADD_FAILURE() << std::hex << s.bits << ": " << text << " -> " << again;
    // Scanning a printed single gives a single, or an integer for integral texts up to 32767.
    if (back.type == ValueType::Integer) {
      EXPECT_EQ(text.find_first_of(".E"), std::string::npos) << text;
    } else if (back.type != ValueType::Single && failures++ < 10) {
      ADD_FAILURE() << text << " scanned as type " << int(back.type);
    }
    // The scanned value is the printed one: printing it once more changes no bit.
    const std::string third = format_free(Number::single(to_single(scan_text(again)).value));
    EXPECT_EQ(to_single(scan_text(third)).value, back_single);
  }
  EXPECT_EQ(failures, 0);
}

TEST(FreeFormatProperty, IntegralSinglesComeBackExactly) {
  for (int v = -9999999; v <= 9999999; v += 7919) {
    const Single s = int_to_single_wide(v);
    EXPECT_EQ(to_single(scan_text(format_free(Number::single(s)))).value, s) << v;
  }
}

TEST(FreeFormatProperty, DoublesPrintSixteenDigitsThatScanToANeighbour) {
  // Sixteen digits are not enough for 56 bits: the scanned value lies within a few units of
  // the last place, and prints the same text.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20'000; ++i) {
    Double d{(rng() & ~(0xFFull << 56)) | (uint64_t{1 + rng() % 255} << 56)};
    const std::string text = format_free(Number::dbl(d));
    const std::string scanned_text =
        text + (text.find_first_of(".D") == std::string::npos ? "#" : "");
    const Number back = scan_number(reinterpret_cast<const uint8_t*>(scanned_text.data()),
                                    scanned_text.size(), ScanMode::Double)
                            .value;
    ASSERT_EQ(back.type, ValueType::Double) << text;
    EXPECT_EQ(format_free(back), text);
  }
}

}  // namespace
}  // namespace tarvic
