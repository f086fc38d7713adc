// RND and RANDOMIZE as stored bytes (what MKS$ would give). The expected seeds are worked out
// from the generator seed' = (seed * 214013 + 2531011) mod 2^24 and the start seed 5228370.
#include "values/rnd.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/values/number_test_util.h"
#include "values/number_convert.h"

namespace tarvic::test {
namespace {

using Bytes = std::array<uint8_t, 4>;

Bytes bytes(Single s) {
  Bytes b{};
  store_number(Number::single(s), b.data());
  return b;
}

// 5228370 * 214013 + 2531011 = 1118941679821 = 66694 * 2^24 + 2035917 (0x1F10CD).
// 2035917 / 2^24 = 0x1F10CD * 2^-24 = 0xF88668 * 2^-27: exponent 128 - 3.
constexpr Bytes kFirst{0x68, 0x86, 0x78, 0x7D};   // seed 0x1F10CD, .1213501
constexpr Bytes kSecond{0x5C, 0xE0, 0x26, 0x80};  // seed 0xA6E05C, .651861
constexpr Bytes kThird{0xAF, 0x6D, 0x5E, 0x80};   // seed 0xDE6DAF, .8688611

TEST(Rnd, StartSeedAndFirstNumbers) {
  RndState st;
  EXPECT_EQ(st.seed, 5228370u);
  EXPECT_EQ(bytes(rnd_next(st)), kFirst);
  EXPECT_EQ(bytes(rnd_next(st)), kSecond);
  EXPECT_EQ(bytes(rnd(st, S(1))), kThird);  // RND(x > 0) is the plain step
}

TEST(Rnd, ResetRestartsTheSequence) {
  RndState st;
  for (int i = 0; i < 10; ++i) rnd_next(st);
  rnd_reset(st);
  EXPECT_EQ(st.seed, kRndInitialSeed);
  EXPECT_EQ(bytes(rnd_next(st)), kFirst);
}

TEST(Rnd, ZeroRepeatsTheLastNumber) {
  RndState st;
  // Before any step, the start seed itself: 0x4FC752 * 2^-24 = 0x9F8EA4 * 2^-25.
  EXPECT_EQ(bytes(rnd(st, S(0))), (Bytes{0xA4, 0x8E, 0x1F, 0x7F}));
  rnd_next(st);
  EXPECT_EQ(bytes(rnd(st, S(0))), kFirst);
  EXPECT_EQ(bytes(rnd(st, S(0))), kFirst);
  EXPECT_EQ(bytes(rnd_next(st)), kSecond);
}

TEST(Rnd, NegativeArgumentReseeds) {
  // -1 is stored 00 00 80 81: the seed becomes 0x800000. Times the odd multiplier that stays
  // 0x800000 mod 2^24; plus 0x269EC3 gives 0xA69EC3 = 0xA69EC3 * 2^-24, exponent 128.
  const Bytes after_minus_one{0xC3, 0x9E, 0x26, 0x80};
  RndState a, b;
  rnd_next(b);
  rnd_next(b);
  EXPECT_EQ(bytes(rnd(a, S(-1))), after_minus_one);
  EXPECT_EQ(bytes(rnd(b, S(-1))), after_minus_one);  // whatever came before
  EXPECT_EQ(bytes(rnd_next(a)), bytes(rnd_next(b)));
  // Other negative arguments take their own low three bytes: -2.5 is 00 00 A0 82.
  RndState c;
  rnd(c, S(-2.5f));
  EXPECT_EQ(c.seed, (0xA00000u * kRndMultiplier + kRndIncrement) & 0xFFFFFF);
}

TEST(Rnd, ResultsAreFractionsOfTheSeed) {
  EXPECT_EQ(rnd_fraction(0).bits, 0u);
  EXPECT_EQ(host(rnd_fraction(1)), 0x1p-24);
  EXPECT_EQ(host(rnd_fraction(0xFFFFFF)), 1 - 0x1p-24);
  RndState st;
  for (int i = 0; i < 1000; ++i) {
    const Single r = rnd_next(st);
    EXPECT_EQ(host(r), st.seed * 0x1p-24);
    EXPECT_LT(host(r), 1.0);
  }
}

TEST(Rnd, NumberArgumentIsConvertedToSingle) {
  RndState st;
  EXPECT_EQ(bytes(rnd(st, NI(-1)).value), (Bytes{0xC3, 0x9E, 0x26, 0x80}));
  EXPECT_EQ(rnd(st, ND(0)).value, rnd_fraction(st.seed));
  EXPECT_EQ(rnd(st, Number{}).status, NumStatus::Ok);  // integer 0
  Number text;
  text.type = ValueType::String;
  EXPECT_EQ(rnd(st, text).status, NumStatus::TypeMismatch);
}

TEST(Randomize, IntegerReplacesTheUpperTwoBytesThenSteps) {
  // RANDOMIZE 5: seed 0x000552 (the low byte 52 stays), one step gives 0x8656CD.
  RndState st;
  EXPECT_EQ(randomize_with(st, NI(5)), NumStatus::Ok);
  EXPECT_EQ(st.seed, 0x8656CDu);
  // The next RND: 0x8656CD * 214013 + 2531011 mod 2^24 = 0x090E5C, stored C0 E5 10 7C.
  EXPECT_EQ(bytes(rnd_next(st)), (Bytes{0xC0, 0xE5, 0x10, 0x7C}));
  // Repeatable, and independent of the numbers drawn before (only the low byte carries).
  RndState again;
  rnd_reset(again);
  randomize_with(again, NI(5));
  EXPECT_EQ(bytes(rnd_next(again)), (Bytes{0xC0, 0xE5, 0x10, 0x7C}));
}

TEST(Randomize, FloatingValuesFoldTheirSingleBytes) {
  struct Case {
    Number n;
    uint16_t value;
  };
  const Case cases[] = {
      {NS(1.5f), 0x0000 ^ 0x8140},  // 00 00 40 81
      {ND(1.5), 0x0000 ^ 0x8140},   // a double by its high four bytes
      {NS(5.0f), 0x0000 ^ 0x8320},  // 00 00 20 83
      {NS(0.1f), 0xCCCD ^ 0x7D4C},  // CD CC 4C 7D
      {NI(-1), 0xFFFF},
  };
  for (const Case& c : cases) {
    RndState st;
    const uint32_t before = st.seed;
    randomize_with(st, c.n);
    const uint32_t seeded = (uint32_t{c.value} << 8) | (before & 0xFF);
    EXPECT_EQ(st.seed, (seeded * kRndMultiplier + kRndIncrement) & 0xFFFFFF) << c.value;
  }
  // 1.5: seed 0x814052 steps to 0xAEA5CD, and RND then gives 0x8C215C.
  RndState st;
  randomize_with(st, NS(1.5f));
  EXPECT_EQ(bytes(rnd_next(st)), (Bytes{0x5C, 0x21, 0x0C, 0x80}));
}

TEST(Randomize, StringIsAnIllegalFunctionCall) {
  RndState st;
  Number text;
  text.type = ValueType::String;
  EXPECT_EQ(randomize_with(st, text), NumStatus::IllegalFunctionCall);
  EXPECT_EQ(st.seed, kRndInitialSeed);
}

TEST(Randomize, PromptText) {
  EXPECT_EQ(kRandomizePrompt, "Random number seed (-32768 to 32767)");
}

}  // namespace
}  // namespace tarvic::test
