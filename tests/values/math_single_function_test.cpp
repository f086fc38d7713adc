// single_function against the function table's own bodies: for a single argument the same
// bits, the same error and the same message, with and without the double-precision option and
// an ON ERROR handler.
#include <gtest/gtest.h>

#include <string>

#include "core/keywords.h"
#include "tests/values/eval_test_fixture.h"
#include "values/eval_arith.h"
#include "values/function_table.h"
#include "values/math_functions.h"

namespace tarvic::test {
namespace {

class SingleFunctionTest : public ValuesTest {
 protected:
  struct Outcome {
    uint32_t bits = 0;
    int error = 0;
    std::string printed;
  };

  // What the table's body does with a single argument, as its dispatcher calls it.
  Outcome by_body(uint8_t code, Single x) {
    const FunctionEntry* e = function_entry(kPrefixFunction, code);
    Outcome o;
    o.error = error_of([&] {
      FnArgs a;
      a.value = number_value(Number::single(x));
      begin_quiet_arith(in);
      Value v = e->body(in, a);
      EXPECT_EQ(v.type, ValueType::Single);
      o.bits = v.num.s.bits;
    });
    o.printed = take_output();
    return o;
  }

  Outcome by_single_function(uint8_t code, Single x) {
    SingleFunction f = single_function(code);
    Outcome o;
    o.error = error_of([&] {
      begin_quiet_arith(in);
      o.bits = checked(in, f(x)).bits;
    });
    o.printed = take_output();
    return o;
  }

  // The console output since the last call.
  std::string take_output() {
    std::string all = output();
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }

 private:
  size_t seen_ = 0;
};

constexpr uint8_t kCodes[] = {tok::fn::Sqr, tok::fn::Sin, tok::fn::Cos, tok::fn::Tan, tok::fn::Atn,
                              tok::fn::Log, tok::fn::Exp, tok::fn::Abs, tok::fn::Int, tok::fn::Fix};

// Zeros (one with stray bits), 1, -1, the smallest and largest, tiny angles, multiples of pi/2
// (TAN's zero cosine), EXP's edges (88 and 89 and their negatives), LOG and SQR of negatives.
constexpr uint32_t kArguments[] = {
    0x00000000u, 0x00123456u, 0x81000000u, 0x81800000u, 0x01000000u, 0xFF7FFFFFu, 0xFFFFFFFFu,
    0x76000000u, 0x83490FDBu, 0x81490FDBu, 0x82490FDBu, 0x87300000u, 0x87320000u, 0x87B20000u,
    0x87B00000u, 0x84200000u, 0x84A00000u, 0x7F0930A2u, 0x98000001u, 0x9E7FFFFFu, 0x80400000u,
};

TEST_F(SingleFunctionTest, GivesWhatTheBodyGivesForEveryArgument) {
  for (bool dp : {false, true}) {
    in.DoublePrecisionMath = dp;
    for (uint16_t on_error : {uint16_t{0}, uint16_t{100}}) {
      in.OnErrorLine = on_error;
      for (uint8_t code : kCodes) {
        for (uint32_t bits : kArguments) {
          const Single x{bits};
          const Outcome want = by_body(code, x), got = by_single_function(code, x);
          SCOPED_TRACE(testing::Message() << std::hex << "code " << int{code} << " of " << bits
                                          << (dp ? " /D" : "") << " on error " << on_error);
          EXPECT_EQ(got.error, want.error);
          if (want.error == 0) {
            EXPECT_EQ(got.bits, want.bits);
          }
          EXPECT_EQ(got.printed, want.printed);
        }
      }
    }
  }
}

TEST_F(SingleFunctionTest, ErrorsAndMessagesAreTheFunctions) {
  const struct {
    uint8_t code;
    uint32_t x;
    int error;
    const char* printed;
  } cases[] = {
      {tok::fn::Sqr, 0xFF800000u, 5, ""},            // SQR(-1)
      {tok::fn::Log, 0x00000000u, 5, ""},            // LOG(0)
      {tok::fn::Log, 0x81800000u, 5, ""},            // LOG(-1)
      {tok::fn::Exp, 0x87320000u, 0, "Overflow\n"},  // EXP(89)
      {tok::fn::Exp, 0x87B20000u, 0, ""},            // EXP(-89) is 0
      {tok::fn::Tan, 0x00000000u, 0, ""},            // TAN(0)
  };
  for (const auto& c : cases) {
    const Outcome o = by_single_function(c.code, Single{c.x});
    EXPECT_EQ(o.error, c.error) << std::hex << int{c.code} << " " << c.x;
    EXPECT_EQ(o.printed, c.printed) << std::hex << int{c.code} << " " << c.x;
  }
  in.OnErrorLine = 100;  // trapped: the overflow is error 6
  EXPECT_EQ(by_single_function(tok::fn::Exp, Single{0x87320000u}).error, 6);
}

TEST_F(SingleFunctionTest, OnlyTheSingleBodiesHaveOne) {
  for (int code = 0; code < 256; ++code) {
    bool listed = false;
    for (uint8_t c : kCodes) listed = listed || c == code;
    EXPECT_EQ(single_function(static_cast<uint8_t>(code)) != nullptr, listed) << code;
  }
}

}  // namespace
}  // namespace tarvic::test
