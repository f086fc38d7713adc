// The number scanner: types chosen by the digits, exponents, suffixes, radix constants.
#include <gtest/gtest.h>

#include <string>

#include "number_test_util.h"
#include "values/number_convert.h"
#include "values/number_text.h"

namespace tarvic {
namespace {

using test::D;
using test::S;

// Hands over the exact size of the text, so a case ends where its string ends; cases that name no
// mode run in Normal.
ScanResult scan(const std::string& text, ScanMode mode = ScanMode::Normal) {
  return scan_number(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mode);
}

// One input with the number it must give. `length` is how many characters the scan consumes, which
// can be less than the text: "1ELSE" stops after 1.
struct Case {
  std::string text;
  Number want;
  size_t length;
  bool overflow = false;
};

// The type is compared before the value, so an integer 5 never passes for a single or double 5;
// which type the digits select is part of what is tested.
bool same(const Number& a, const Number& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case ValueType::Integer:
      return a.i == b.i;
    case ValueType::Single:
      return a.s == b.s;
    default:
      return a.d == b.d;
  }
}

// Floating values are shown as their stored bits, so a failure that differs only in the last
// mantissa bit still shows. The longest text, "double " and 16 hex digits, fits the buffer easily.
std::string show(const Number& n) {
  char buf[64];
  switch (n.type) {
    case ValueType::Integer:
      snprintf(buf, sizeof buf, "int %d", n.i);
      break;
    case ValueType::Single:
      snprintf(buf, sizeof buf, "single %08X", n.s.bits);
      break;
    default:
      snprintf(buf, sizeof buf, "double %016llX", static_cast<unsigned long long>(n.d.bits));
  }
  return buf;
}

TEST(ScanNumber, DecimalCases) {
  // The value expected when a single overflows. "1.701412E38" already does: the largest single is
  // about 1.7014118E+38, and its seven-digit form is rounded up past it.
  const Number kSingleMax = Number::single(single_largest(false));
  // The lengths pin down where a scan stops. Blanks after a digit are consumed, so "1 2 3 +" gives
  // 6, just before the plus. An E that begins ELSE or EQV is left alone, while a bare E at the
  // end, as in "3E", is consumed and makes a single. Underflow gives zero without the overflow
  // flag.
  const Case cases[] = {
      {"32767", test::NI(32767), 5},
      {"32768", test::NS(32768), 5},
      {"-32768", test::NI(-32768), 6},
      {"-32769", test::NS(-32769), 6},
      {"3277", test::NI(3277), 4},
      {"1234567", test::NS(1234567), 7},
      {"12345678", test::ND(12345678), 8},
      {"1.5E3", test::NS(1500), 5},
      {"1.5e+3", test::NS(1500), 6},
      {"1.5D3", test::ND(1500), 5},
      {"15E-1", test::NS(1.5f), 5},
      {"5#", test::ND(5), 2},
      {"1.5%", test::NS(1.5f), 4},
      {"7%", test::NI(7), 2},
      {"40000!", test::NS(40000), 6},
      {"1.5!", test::NS(1.5f), 4},
      {"1ELSE", test::NI(1), 1},
      {"2EQV", test::NI(2), 1},
      {"2eqv", test::NI(2), 1},
      {"3E", test::NS(3), 2},
      {"1 2 3", test::NI(123), 5},
      {"1 2 3 +", test::NI(123), 6},
      {" 12", test::NI(12), 3},
      {".5", test::NS(0.5f), 2},
      {"0.1", test::NS(0.1f), 3},
      {".0001234", test::NS(0.0001234f), 8},
      {"1.2.3", test::NS(1.2f), 3},
      {"-.5", test::NS(-0.5f), 3},
      {"+7", test::NI(7), 2},
      {"1E38", test::NS(1e38f), 4},
      {"1.701412E38", kSingleMax, 11, true},
      {"1E39", kSingleMax, 4, true},
      {"0E99", test::NS(0), 4},
      {"1E-39", test::NS(0), 5},
      {"1D-45", Number::dbl(Double{}), 5},
      {"0.1#", Number::dbl(Double{0x7D4CCCCCCCCCCCCDull}), 4},
      {"0.1D0", Number::dbl(Double{0x7D4CCCCCCCCCCCCDull}), 5},
      {"1.5E99999", kSingleMax, 9, true},
      {"x", test::NI(0), 0},
      {"", test::NI(0), 0},
      {"-", test::NI(0), 1},
  };
  for (const Case& c : cases) {
    const ScanResult r = scan(c.text);
    EXPECT_TRUE(same(r.value, c.want))
        << '"' << c.text << "\" gives " << show(r.value) << ", want " << show(c.want);
    EXPECT_EQ(r.length, c.length) << c.text;
    EXPECT_EQ(r.overflow, c.overflow) << c.text;
    EXPECT_FALSE(r.radix);
  }
}

TEST(ScanNumber, EightDigitsMakeADouble) {
  // Digits on both sides of the point count together: seven and one make eight, with no suffix or
  // exponent needed.
  const ScanResult r = scan("1234567.8");
  EXPECT_EQ(r.value.type, ValueType::Double);
  EXPECT_EQ(double_to_single(r.value.d).value, S(1234567.8f));
}

TEST(ScanNumber, DoubleModeAccumulatesInDouble) {
  // Without a suffix even a small whole number becomes a double here, but an explicit "!" still
  // makes a single.
  EXPECT_TRUE(same(scan("5", ScanMode::Double).value, test::ND(5)));
  EXPECT_TRUE(same(scan("-32768", ScanMode::Double).value, test::ND(-32768)));
  EXPECT_TRUE(same(scan("1.5!", ScanMode::Double).value, test::NS(1.5f)));
  EXPECT_TRUE(
      same(scan("0.1", ScanMode::Double).value, Number::dbl(Double{0x7D4CCCCCCCCCCCCDull})));
  // Seventeen digits: the accumulation rounds at each step beyond 2^56.
  EXPECT_EQ(scan("12345678901234567", ScanMode::Double).value.type, ValueType::Double);
}

TEST(ScanNumber, FractionsFarBelowTheTableGoThroughTwoDivisions) {
  // 10^-45 as 1 / 10^38 / 10^7 and 10^-77 as zero.
  EXPECT_EQ(scan("1E-45#").value.type, ValueType::Double);
  EXPECT_TRUE(is_zero(scan("1E-45#").value.d));  // below 2^-128
  // The long mantissa offsets the exponent: 10^-70 alone would be below 2^-128, but the product is
  // not, so the result must stay nonzero.
  EXPECT_FALSE(is_zero(scan("1000000000000000000000000000000000E-70#").value.d));
  EXPECT_TRUE(
      is_zero(scan("100000000000000000000000000000000000000000000000000000000000E-77#").value.d));
}

TEST(ScanNumber, AccumulationOverflowIsReported) {
  // About 1E+40, past the largest double with no exponent involved. All 40 digits are still
  // consumed after the overflow.
  const std::string forty_digits(40, '9');
  const ScanResult r = scan(forty_digits);
  EXPECT_TRUE(r.overflow);
  EXPECT_EQ(r.value.d, double_largest(false));
  EXPECT_EQ(r.length, 40u);
}

TEST(ScanRadix, Cases) {
  // `want` is signed because the constant is a 16-bit pattern: &HFFFF and &O177777 both read as
  // -1.
  struct R {
    std::string text;
    int16_t want;
    size_t length;
    bool overflow = false, bad_octal = false;
  };
  // On overflow the digit that does not fit is left unread: "&H10000" keeps &H1000, 4096, and
  // length 6 of 7. A digit 8 or 9 ends an octal constant and sets `bad_octal`. Hex takes every
  // letter it can, so "&H1AND" reads 1A and stops at N.
  const R cases[] = {
      {"&H7FFF", 32767, 6},
      {"&HFFFF", -1, 6},
      {"&hff", 255, 4},
      {"&H10000", 4096, 6, true},
      {"&O177777", -1, 8},
      {"&O200000", 8192, 7, true},
      {"&17", 15, 3},
      {"&O18", 1, 3, false, true},
      {"&9", 0, 1, false, true},
      // Blanks end a radix constant: only decimal numbers skip them.
      {"& H 1 F", 0, 1},
      {"&H1 F", 1, 3},
      {"&O1 7", 1, 3},
      {"&H1AND", 0x1A, 4},
      {"&HG", 0, 2},
      {"&", 0, 1},
  };
  for (const R& c : cases) {
    const ScanResult r = scan(c.text);
    // `radix` is set even when no digit follows, as for "&" and "&HG".
    EXPECT_TRUE(r.radix) << c.text;
    EXPECT_EQ(r.value.type, ValueType::Integer) << c.text;
    EXPECT_EQ(r.value.i, c.want) << c.text;
    EXPECT_EQ(r.length, c.length) << c.text;
    EXPECT_EQ(r.overflow, c.overflow) << c.text;
    EXPECT_EQ(r.bad_octal, c.bad_octal) << c.text;
  }
  const std::string hex = "&HFF";
  EXPECT_EQ(scan_radix_constant(reinterpret_cast<const uint8_t*>(hex.data()), hex.size()).value.i,
            255);
}

TEST(ScanNumber, NeverReadsPastTheGivenLength) {
  // The scan is bounded by `avail`, not by a terminator.
  const std::string text = "123456789";
  // Reading a fourth digit would turn 123 into 1234, so the value itself shows an overrun.
  const ScanResult r = scan_number(reinterpret_cast<const uint8_t*>(text.data()), 3);
  EXPECT_TRUE(same(r.value, test::NI(123)));
  EXPECT_EQ(r.length, 3u);
  const std::string e = "1E";
  // The E is the last character available, so the scan must settle the exponent without looking at
  // what follows it.
  EXPECT_EQ(scan_number(reinterpret_cast<const uint8_t*>(e.data()), 2).length, 2u);
}

}  // namespace
}  // namespace tarvic
