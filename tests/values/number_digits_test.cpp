// The digits of a single taken by exact integer steps are those of the general double-precision
// steps: around every power of ten (where the scale and the carry into an eighth digit change),
// at the ends of the range, and over a sample of every exponent. bench/format_sweep tries every
// single, outside the test run.
#include "values/number_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "number_test_util.h"
#include "values/number_convert.h"
#include "values/number_text.h"

namespace tarvic {
namespace {

std::string show(const DecimalDigits& d) {
  return std::string(d.digits()) + "e" + std::to_string(d.exponent);
}

// Both paths on the single with these bits (sign bit clear, exponent byte nonzero).
void expect_same(uint32_t bits) {
  const Double magnitude = single_to_double(Single{bits & ~0x800000u});
  EXPECT_EQ(show(decimal_digits(magnitude, 7)), show(decimal_digits_general(magnitude, 7)))
      << "single bits " << std::hex << bits;
}

TEST(SingleDigits, AroundEveryPowerOfTen) {
  for (int p = -39; p <= 38; ++p) {
    const float f = static_cast<float>(std::pow(10.0, p));
    if (!std::isnormal(f)) continue;
    const uint32_t centre = test::S(f).bits;
    for (int d = -300; d <= 300; ++d) expect_same(static_cast<uint32_t>(centre + d));
  }
}

TEST(SingleDigits, KnownValues) {
  struct Case {
    float value;
    const char* digits;
  };
  const Case cases[] = {
      {1.0f, "1000000e-6"},         {0.5f, "5000000e-7"},       {1.0f / 7, "1428571e-7"},
      {9999999.0f, "9999999e0"},    {0.1f, "1000000e-7"},       {2857.0f / 7, "4081429e-4"},
      {1234567.0f, "1234567e0"},    {16777215.0f, "1677722e1"}, {1e-7f, "1000000e-13"},
      {3.5f * 20000, "7000000e-2"}, {999999.94f, "9999999e-1"},
  };
  for (const Case& c : cases) {
    const Double magnitude = single_to_double(test::S(c.value));
    EXPECT_EQ(show(decimal_digits(magnitude, 7)), c.digits) << c.value;
    expect_same(test::S(c.value).bits);
  }
}

TEST(SingleDigits, EveryExponentSampled) {
  std::mt19937 rng(14);
  for (uint32_t e = 1; e < 256; ++e) {
    expect_same(e << 24);                // the lowest mantissa
    expect_same((e << 24) | 0x7FFFFFu);  // the highest
    for (int i = 0; i < 2000; ++i) expect_same((e << 24) | (rng() & 0x7FFFFFu));
  }
}

// Every integer's free format: its sign position and its digits.
TEST(SingleDigits, EveryIntegerInFreeFormat) {
  for (int v = -32768; v <= 32767; ++v) {
    const std::string want = (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v);
    ASSERT_EQ(format_free(Number::integer(static_cast<int16_t>(v))), want) << v;
  }
}

}  // namespace
}  // namespace tarvic
