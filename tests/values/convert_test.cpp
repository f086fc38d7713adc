// Storage bytes, conversions, INT/FIX/SGN, CV/MK and the ^ operator.
#include <gtest/gtest.h>

#include <vector>

#include "number_test_util.h"
#include "values/arith_power.h"
#include "values/arith_single.h"
#include "values/number_convert.h"

namespace tarvic {
namespace {

using test::D;
using test::ND;
using test::NI;
using test::NS;
using test::S;

// The buffer has room for the longest form, the eight bytes of a double. The length that
// store_number returns cuts the vector, so a comparison checks the size of the stored form as well
// as its bytes.
std::vector<uint8_t> bytes_of(const Number& n) {
  uint8_t out[8];
  const size_t len = store_number(n, out);
  return {out, out + len};
}

TEST(StorageBytes, ReferenceValues) {
  using B = std::vector<uint8_t>;
  // Bytes run from the lowest mantissa byte to the exponent, which is biased by 0x80 over a
  // mantissa in [0.5, 1). The mantissa's leading 1 is implied and its bit holds the sign. So 1 =
  // 0.5 * 2^1 gives exponent 0x81 and a zero mantissa, and 10 = 0.625 * 2^4 gives 0x84 with 0x20
  // left of the binary 0.101.
  EXPECT_EQ(bytes_of(NS(1.0f)), (B{0x00, 0x00, 0x00, 0x81}));
  EXPECT_EQ(bytes_of(NS(10.0f)), (B{0x00, 0x00, 0x20, 0x84}));
  EXPECT_EQ(bytes_of(NS(0.5f)), (B{0x00, 0x00, 0x00, 0x80}));
  // -32768 is -0.5 * 2^16: exponent 0x90, and 0x80 is the sign bit alone.
  EXPECT_EQ(bytes_of(Number::single(int_to_single(-32768))), (B{0x00, 0x00, 0x80, 0x90}));
  EXPECT_EQ(bytes_of(Number::single(single_largest(false))), (B{0xFF, 0xFF, 0x7F, 0xFF}));
  EXPECT_EQ(bytes_of(ND(1.0)), (B{0, 0, 0, 0, 0, 0, 0, 0x81}));
  const Double tenth = single_to_double(S(10.0f));
  const Double one_tenth{0x7D4CCCCCCCCCCCCDull};
  EXPECT_EQ(bytes_of(Number::dbl(one_tenth)), (B{0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C, 0x7D}));
  EXPECT_EQ(single_to_double(S(1.0f)), D(1.0));
  EXPECT_EQ(tenth, D(10.0));
  EXPECT_EQ(bytes_of(NI(-1)), (B{0xFF, 0xFF}));
  // 258 is 0x0102, stored low byte first.
  EXPECT_EQ(bytes_of(NI(258)), (B{0x02, 0x01}));
}

TEST(StorageBytes, CvReadsTheFirstBytesAndRefusesShortStrings) {
  // One buffer serves three checks: the fifth byte is ignored by a single, three bytes are too few
  // for a single, and five are too few for a double.
  const uint8_t mks1[] = {0x00, 0x00, 0x00, 0x81, 0x55};
  EXPECT_EQ(cv_number(ValueType::Single, mks1, 5).value.s, S(1.0f));
  EXPECT_EQ(cv_number(ValueType::Single, mks1, 3).status, NumStatus::IllegalFunctionCall);
  EXPECT_EQ(cv_number(ValueType::Double, mks1, 5).status, NumStatus::IllegalFunctionCall);
  const std::vector<uint8_t> mki = bytes_of(coerce_to_type(NS(-1.0f), ValueType::Integer).value);
  EXPECT_EQ(cv_number(ValueType::Integer, mki.data(), mki.size()).value.i, -1);
  // Any exponent-0 bytes read as zero.
  const uint8_t junk_zero[] = {0x12, 0x34, 0x56, 0x00};
  EXPECT_TRUE(is_zero(cv_number(ValueType::Single, junk_zero, 4).value.s));
}

TEST(Conversion, CintRoundsHalfAwayFromZeroAndChecksTheRange) {
  struct C {
    float x;
    int want;
    NumStatus status = NumStatus::Ok;
  };
  // The rows sit on both sides of each edge. 0.49999997 is the last single below one half, which
  // adding 0.5 in single arithmetic could round up to 1. The range is checked after rounding:
  // -32768.49 becomes -32768 and fits, while -32768.5 would become -32769 and overflows.
  const C cases[] = {
      {0.5f, 1},
      {0.49999997f, 0},
      {-0.5f, -1},
      {2.5f, 3},
      {-2.5f, -3},
      {1.4999999f, 1},
      {32767.49f, 32767},
      {-32767.5f, -32768},
      {-32768.49f, -32768},
      {32767.5f, 0, NumStatus::IntOverflow},
      {-32768.5f, 0, NumStatus::IntOverflow},
      {65536.0f, 0, NumStatus::IntOverflow},
      {1e30f, 0, NumStatus::IntOverflow},
      {0.0f, 0},
  };
  for (const C& c : cases) {
    const IntResult r = single_to_int(S(c.x));
    EXPECT_EQ(r.status, c.status) << c.x;
    // The zeros in the overflow rows are fillers, so the value is compared only after success.
    if (c.status == NumStatus::Ok) {
      EXPECT_EQ(r.value, c.want) << c.x;
    }
  }
  // A double counts by its high four bytes: 2.4999999999 is below the half there.
  EXPECT_EQ(double_to_int(D(2.4999999999)).value, 2);
  EXPECT_EQ(double_to_int(D(2.5)).value, 3);
  // The high four bytes of 0.49999999999 truncate below one half.
  EXPECT_EQ(double_to_int(D(0.49999999999)).value, 0);
}

TEST(Conversion, CsngOfDoubleRoundsHalfAwayFromZero) {
  // 1 + 2^-24 lies half-way between two singles: away from zero, unlike arithmetic.
  EXPECT_EQ(double_to_single(Double{0x8100000080000000}).value, Single{0x81000001});
  // The low four bytes are what is dropped, and 0x80000000 there is exactly one half. One less
  // leaves the high bytes alone; the half itself adds 1 to them. The sign bit is set in this pair,
  // so the step makes a negative number more negative.
  EXPECT_EQ(double_to_single(Double{0x818000007FFFFFFF}).value, Single{0x81800000});
  EXPECT_EQ(double_to_single(Double{0x8180000080000000}).value, Single{0x81800001});
  // With a mantissa of all ones the carry must go into the exponent and leave the sign bit clear:
  // the value just under 2 becomes 2, not a negative number.
  EXPECT_EQ(double_to_single(Double{0x817FFFFF80000000}).value, Single{0x82000000});
  // Overflow still delivers a value, the largest single of the same sign.
  const SingleResult over = double_to_single(double_largest(true));
  EXPECT_EQ(over.status, NumStatus::Overflow);
  EXPECT_EQ(over.value, single_largest(true));
  EXPECT_EQ(double_to_single(Double{0x7D4CCCCCCCCCCCCD}).value, S(0.1f));
}

// Values from 32768 to 65535 have 65536 subtracted, so 49152 becomes -16384. The lower end does
// not wrap: -32769 is an overflow, as is 65536. An integer passes through unchanged.
TEST(Conversion, AddressIntegersWrapAbove32767) {
  EXPECT_EQ(to_address_int(NS(65535.0f)).value, -1);
  EXPECT_EQ(to_address_int(NS(32768.0f)).value, -32768);
  EXPECT_EQ(to_address_int(ND(49152.0)).value, -16384);
  EXPECT_EQ(to_address_int(NS(32767.0f)).value, 32767);
  EXPECT_EQ(to_address_int(NI(-5)).value, -5);
  EXPECT_EQ(to_address_int(NS(65536.0f)).status, NumStatus::IntOverflow);
  EXPECT_EQ(to_address_int(NS(-32769.0f)).status, NumStatus::IntOverflow);
}

TEST(Conversion, CoerceRefusesStringsBothWays) {
  Number str;
  str.type = ValueType::String;
  EXPECT_EQ(coerce_to_type(str, ValueType::Single).status, NumStatus::TypeMismatch);
  EXPECT_EQ(coerce_to_type(NI(1), ValueType::String).status, NumStatus::TypeMismatch);
  EXPECT_EQ(coerce_to_type(str, ValueType::String).status, NumStatus::Ok);
  // Ordinary coercion does not wrap as to_address_int does, so 40000 is an overflow here.
  EXPECT_EQ(coerce_to_type(NS(40000.0f), ValueType::Integer).status, NumStatus::IntOverflow);
  EXPECT_EQ(coerce_to_type(NI(3), ValueType::Double).value.d, D(3.0));
}

TEST(Conversion, IntAndFix) {
  struct C {
    float x, int_want, fix_want;
  };
  // INT goes down and FIX goes towards zero, so they part only on negative fractions: -2.5 gives
  // -3 and -2. 8388607.5 is the largest single that still has a fraction, and INT of its negative
  // must carry into the next power of two. The singles widen to doubles exactly, so one table
  // serves both types.
  const C cases[] = {
      {-0.5f, -1, 0},
      {2.9f, 2, 2},
      {-2.5f, -3, -2},
      {0.25f, 0, 0},
      {-1.0f, -1, -1},
      {-1.5f, -2, -1},
      {8388607.5f, 8388607, 8388607},
      {-8388607.5f, -8388608, -8388607},
      {16777215.0f, 16777215, 16777215},
      {-0.999f, -1, 0},
      {123456.78f, 123456, 123456},
  };
  for (const C& c : cases) {
    EXPECT_EQ(single_int(S(c.x)), S(c.int_want)) << c.x;
    EXPECT_EQ(single_fix(S(c.x)), S(c.fix_want)) << c.x;
    EXPECT_EQ(double_int(D(c.x)), D(c.int_want)) << c.x;
    EXPECT_EQ(double_fix(D(c.x)), D(c.fix_want)) << c.x;
  }
  // The same carry at double width: the argument is -(2^52 - 0.5) and its floor is -2^52.
  EXPECT_EQ(double_int(D(-4503599627370495.5)), D(-4503599627370496.0));
  EXPECT_EQ(double_fix(D(0.75)), Double{});
  EXPECT_EQ(num_int(NI(-7)).i, -7);
  EXPECT_EQ(num_sign(NS(-0.1f)), -1);
  EXPECT_EQ(num_sign(ND(0)), 0);
  EXPECT_EQ(num_sign(NI(9)), 1);
}

TEST(Power, IntegralExponentsAndTheSpecialCases) {
  struct C {
    float x, y, want;
    NumStatus status = NumStatus::Ok;
  };
  // Integral exponents are multiplied out, while 0.5 and 40000 come back as NeedsExpLog with no
  // result to compare. A negative base with a fractional exponent is refused. 0^0 is 1, and
  // 0.5^129 underflows quietly to 0 with status Ok.
  const C cases[] = {
      {-2, 3, -8},
      {2, -2, 0.25f},
      {0, 0, 1},
      {5, 0, 1},
      {0, 3, 0},
      {0, -1, 1.7014117e38f, NumStatus::DivisionByZero},
      {-8, 1.0f / 3, 0, NumStatus::IllegalFunctionCall},
      {-2, 16777216.0f, 0, NumStatus::IllegalFunctionCall},
      {2, 0.5f, 0, NumStatus::NeedsExpLog},
      {2, 40000, 0, NumStatus::NeedsExpLog},
      {-3, 4, 81},
      {10, 39, 1.7014117e38f, NumStatus::Overflow},
      {2, 126, 8.507059e37f},
      {0.5f, 129, 0},
      {1.5f, 2, 2.25f},
  };
  for (const C& c : cases) {
    const SingleResult r = single_power(S(c.x), S(c.y));
    EXPECT_EQ(r.status, c.status) << c.x << '^' << c.y;
    // Overflow and division by zero also carry a result, the largest single, so it is compared for
    // them too.
    if (c.status == NumStatus::Ok || c.status == NumStatus::Overflow ||
        c.status == NumStatus::DivisionByZero) {
      EXPECT_EQ(r.value, S(c.want)) << c.x << '^' << c.y;
    }
  }
  // The smallest single, 2^-128, and one step below it.
  EXPECT_EQ(single_power(S(0.5f), S(128)).value, Single{0x01000000});
  EXPECT_TRUE(is_zero(single_power(S(0.5f), S(129)).value));
  // The sign follows the parity of the exponent: odd 40001 gives a negative power, even 40000 does
  // not.
  EXPECT_TRUE(power_is_negative(S(-2), S(40001)));
  EXPECT_FALSE(power_is_negative(S(-2), S(40000)));
  EXPECT_EQ(double_power(D(-2), D(3)).value, D(-8));
  // 10^-1 is the reciprocal of 10, rounded once.
  EXPECT_EQ(double_power(D(10), D(-1)).value, Double{0x7D4CCCCCCCCCCCCD});
  // An overflowing square is reported even when it is multiplied in only by 1.
  EXPECT_EQ(single_power(S(1e20f), S(2)).status, NumStatus::Overflow);
}

TEST(Power, BinaryExponentiationOrderOfRounding) {
  // 3^15 = 14348907 is exact; 1.1^n must equal the square-and-multiply product.
  EXPECT_EQ(single_power(S(3), S(15)).value, S(14348907.0f));
  // The rounding of each product depends on the order of the multiplications, so the loop fixes
  // it, lowest bit first. For 13 the result goes from b to b^5 to b^13, while base goes through
  // b^2, b^4 and b^8.
  Single expect = kSingleOne, base = S(1.1f);
  for (unsigned n = 13;;) {  // 13 = 1101b
    if (n & 1) expect = single_mul(expect, base).value;
    n >>= 1;
    // Leaving before the next squaring matters: b^16 is not needed, and an unneeded square could
    // overflow.
    if (!n) break;
    base = single_mul(base, base).value;
  }
  EXPECT_EQ(single_power(S(1.1f), S(13)).value, expect);
}

}  // namespace
}  // namespace tarvic
