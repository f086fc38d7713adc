// Integer + - * / \ MOD, the promotion to single, and the mixed-type dispatch.
#include <gtest/gtest.h>

#include "number_test_util.h"
#include "values/arith_integer.h"
#include "values/arith_number.h"
#include "values/number_convert.h"

namespace tarvic {
namespace {

using test::NI;
using test::NS;
using test::S;

// A Number's type and value in one comparable string, e.g. "I:3", "S:32768".
std::string show(const Number& n) {
  // The prefix keeps an Integer apart from a Single of equal value. std::to_string prints six
  // decimals for floating values, which is why the expected strings end in ".000000".
  switch (n.type) {
    case ValueType::Integer:
      return "I:" + std::to_string(n.i);
    case ValueType::Single:
      return "S:" + std::to_string(test::host(n.s));
    case ValueType::Double:
      // Narrowing to the host double drops bits of a 56-bit mantissa, so two close stored doubles
      // can print alike. The double results below are therefore checked by type only.
      return "D:" + std::to_string(static_cast<double>(test::host(n.d)));
    default:
      return "string";
  }
}

// One row of the table: op is a character that apply() decodes, with 'M' for MOD, and want is the
// text show() must give. A row that names no status expects Ok.
struct IntCase {
  char op;
  int16_t a, b;
  std::string want;
  NumStatus status = NumStatus::Ok;
};

// Runs one operator by its character. Any character without a case of its own falls through to
// MOD, so a mistyped op in a row would test int_mod.
NumResult apply(char op, int16_t a, int16_t b) {
  switch (op) {
    case '+':
      return int_add(a, b);
    case '-':
      return int_sub(a, b);
    case '*':
      return int_mul(a, b);
    // int_divide returns a single even for two integers, so its result is wrapped as a Number to
    // be shown and compared like the others.
    case '/': {
      const SingleResult r = int_divide(a, b);
      return {Number::single(r.value), r.status};
    }
    case '\\':
      return int_div(a, b);
    default:
      return int_mod(a, b);
  }
}

TEST(IntegerArith, Cases) {
  const IntCase cases[] = {
      {'+', 32767, 1, "S:32768.000000"},
      {'+', -32768, -1, "S:-32769.000000"},
      {'+', 100, -200, "I:-100"},
      {'*', 200, 200, "S:40000.000000"},
      {'*', -32768, 1, "I:-32768"},
      {'*', 181, 181, "I:32761"},
      // 32767 * 32767 = 1073676289 needs 30 bits: rounded to 24 (ties to even).
      {'*', 32767, 32767, "S:1073676288.000000"},
      {'-', 0, -32768, "I:0", NumStatus::IntOverflow},
      {'-', -1, -32768, "I:32767"},
      {'-', -32768, -32768, "I:0"},
      {'-', -32768, 1, "S:-32769.000000"},
      {'-', 5, 7, "I:-2"},
      {'/', 7, 2, "S:3.500000"},
      {'/', 1, 0, "S:170141173319264429905852091742258462720.000000", NumStatus::DivisionByZero},
      {'\\', 7, 2, "I:3"},
      {'\\', -7, 2, "I:-3"},
      {'\\', 5, 0, "S:170141173319264429905852091742258462720.000000", NumStatus::DivisionByZero},
      {'\\', -5, 0, "S:-170141173319264429905852091742258462720.000000", NumStatus::DivisionByZero},
      {'\\', 0, 0, "S:170141173319264429905852091742258462720.000000", NumStatus::DivisionByZero},
      {'\\', -32768, -1, "S:32768.000000"},
      {'\\', -32768, 1, "I:-32768"},
      {'M', -7, 2, "I:-1"},
      {'M', 7, -2, "I:1"},
      {'M', 9, 9, "I:0"},
      {'M', -32768, -1, "I:0"},
      {'M', -32768, 1, "I:0"},
      {'M', 3, 0, "S:170141173319264429905852091742258462720.000000", NumStatus::DivisionByZero},
  };
  for (const IntCase& c : cases) {
    const NumResult r = apply(c.op, c.a, c.b);
    EXPECT_EQ(r.status, c.status) << c.a << c.op << c.b;
    // With IntOverflow only the status counts; the want text of such a row is not compared.
    if (r.status != NumStatus::IntOverflow) {
      EXPECT_EQ(show(r.value), c.want) << c.a << c.op << c.b;
    }
  }
}

// The steps 97 and 89 give 676 values of a and 737 of b, about half a million pairs spread over
// the whole range.
TEST(IntegerArith, AgreesWithExactArithmeticWheneverTheResultFits) {
  for (int a = -32768; a <= 32767; a += 97) {
    for (int b = -32768; b <= 32767; b += 89) {
      const auto ia = static_cast<int16_t>(a), ib = static_cast<int16_t>(b);
      for (char op : {'+', '-', '*'}) {
        const long exact = op == '+' ? a + b : op == '-' ? a - b : long{a} * b;
        const NumResult r = apply(op, ia, ib);
        // Subtracting -32768 is left out of both branches because its outcome follows other rules:
        // 0 - -32768 reports IntOverflow in the table above instead of turning into a single.
        if (exact >= -32768 && exact <= 32767 && !(op == '-' && b == -32768)) {
          ASSERT_EQ(show(r.value), "I:" + std::to_string(exact)) << a << op << b;
        } else if (op != '-' || b != -32768) {
          // Redone in single precision: the exact result rounded once.
          ASSERT_EQ(r.value.type, ValueType::Single);
          // The cast to float rounds once to 24 bits. For a 30-bit product the spacing is 64, so
          // 1073676289 becomes 1073676288.
          ASSERT_EQ(test::host(r.value.s), static_cast<double>(static_cast<float>(exact)));
        }
      }
      if (b != 0 && !(a == -32768 && b == -1)) {
        ASSERT_EQ(show(int_div(ia, ib).value), "I:" + std::to_string(a / b));
        ASSERT_EQ(show(int_mod(ia, ib).value), "I:" + std::to_string(a % b));
      }
    }
  }
}

// 32768 is one past the largest integer, so negating -32768 has to change the type, while every
// other integer keeps it.
TEST(IntegerArith, NegationOfTheSmallestIntegerIsSingle) {
  EXPECT_EQ(show(int_negate(-32768)), "S:32768.000000");
  EXPECT_EQ(show(int_negate(32767)), "I:-32767");
  EXPECT_EQ(show(num_abs(NI(-32768))), "S:32768.000000");
  EXPECT_EQ(show(num_abs(NI(-5))), "I:5");
}

TEST(MixedArith, ConvertsToTheHigherType) {
  EXPECT_EQ(show(num_add(NI(1), NS(0.5f)).value), "S:1.500000");
  EXPECT_EQ(num_add(NI(1), test::ND(0.5)).value.type, ValueType::Double);
  EXPECT_EQ(num_mul(NS(2), test::ND(0.25)).value.type, ValueType::Double);
  EXPECT_EQ(show(num_div(NI(7), NI(2)).value), "S:3.500000");
  EXPECT_EQ(show(num_sub(NI(32767), NI(-1)).value), "S:32768.000000");
  // Only the type is set, as the mismatch must be reported from the type alone, whichever side the
  // string stands on.
  Number str;
  str.type = ValueType::String;
  EXPECT_EQ(num_add(NI(1), str).status, NumStatus::TypeMismatch);
  EXPECT_EQ(num_compare(str, NI(1)).status, NumStatus::TypeMismatch);
  EXPECT_EQ(num_compare(NI(-3), NI(2)).value, -1);
  EXPECT_EQ(num_compare(NI(2), NS(2.0f)).value, 0);
  EXPECT_EQ(num_compare(test::ND(2.5), NI(2)).value, 1);
  // A single compared with a double is extended exactly: 0.1! is not 0.1#.
  EXPECT_NE(num_compare(NS(0.1f), test::ND(0.1)).value, 0);
}

}  // namespace
}  // namespace tarvic
