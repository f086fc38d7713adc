// The math functions against their reference (tests/values/math_reference.cpp, the code they
// replaced): the same bits and the same status for every argument of a deterministic sweep, in
// both precisions, through the Number wrappers and ^. The polynomial steps that run on the
// host's binary32 are checked over an evenly spread share of the whole range they take (all of
// it in bench/math_sweep.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/values/math_arguments.h"
#include "tests/values/math_reference.h"
#include "tests/values/number_test_util.h"
#include "values/arith_double.h"
#include "values/math.h"
#include "values/math_poly.h"

namespace tarvic::test {
namespace {

template <class T>
std::string hex(T x) {
  char b[24];
  std::snprintf(b, sizeof b, sizeof(T) == 4 ? "%08llX" : "%016llX",
                static_cast<unsigned long long>(x.bits));
  return b;
}

template <class T>
struct Function {
  const char* name;
  Res<T> (*code)(T);
  Res<T> (*reference)(T);
};

template <class T>
void expect_same(const Function<T>& f, T x, int& failures) {
  const Res<T> got = f.code(x), want = f.reference(x);
  if ((got.value != want.value || got.status != want.status) && ++failures <= 5) {
    ADD_FAILURE() << f.name << "(" << hex(x) << "): " << hex(got.value) << " status "
                  << static_cast<int>(got.status) << ", reference " << hex(want.value) << " status "
                  << static_cast<int>(want.status);
  }
}

template <class T>
void sweep(const Function<T>& f, int count, uint64_t seed) {
  ArgumentGenerator g(seed);
  int failures = 0;
  for (int i = 0; i < count; ++i) expect_same(f, math_argument<T>(g), failures);
  // Every exponent with the extreme mantissas, both signs.
  using Bits = decltype(T{}.bits);
  constexpr int kShift = sizeof(T) == 4 ? 24 : 56;
  for (Bits e = 0; e < 256; ++e) {
    for (Bits m : {Bits{0}, (Bits{1} << (kShift - 1)) - 1, Bits{1},
                   static_cast<Bits>(0x5A5A5A5A5A5A5A5Aull)}) {
      for (Bits sign : {Bits{0}, Bits{1} << (kShift - 1)}) {
        expect_same(f, T{(e << kShift) | sign | (m & ((Bits{1} << (kShift - 1)) - 1))}, failures);
      }
    }
  }
  EXPECT_EQ(failures, 0) << f.name;
}

TEST(MathSweep, SingleFunctionsMatchTheReference) {
  namespace ref = math_reference;
  const Function<Single> functions[] = {
      {"SQR", math_sqr, ref::math_sqr}, {"SIN", math_sin, ref::math_sin},
      {"COS", math_cos, ref::math_cos}, {"TAN", math_tan, ref::math_tan},
      {"ATN", math_atn, ref::math_atn}, {"LOG", math_log, ref::math_log},
      {"EXP", math_exp, ref::math_exp},
  };
  uint64_t seed = 1;
  for (const auto& f : functions) sweep(f, 400000, seed++);
}

TEST(MathSweep, DoubleFunctionsMatchTheReference) {
  namespace ref = math_reference;
  const Function<Double> functions[] = {
      {"SQR", math_sqr, ref::math_sqr}, {"SIN", math_sin, ref::math_sin},
      {"COS", math_cos, ref::math_cos}, {"TAN", math_tan, ref::math_tan},
      {"ATN", math_atn, ref::math_atn}, {"LOG", math_log, ref::math_log},
      {"EXP", math_exp, ref::math_exp},
  };
  uint64_t seed = 101;
  for (const auto& f : functions) sweep(f, 100000, seed++);
}

// The binary32 polynomials over their whole ranges, every `stride`-th single.
void polynomial_range(const char* name, Single (*code)(Single), Single (*reference)(Single),
                      unsigned low_exponent, unsigned high_exponent, uint32_t stride) {
  int failures = 0;
  for (uint32_t bits = low_exponent << 24; bits < ((high_exponent + 1) << 24); bits += stride) {
    const Single x{bits & ~0x800000u};
    const Single got = code(x), want = reference(x);
    if (got != want && ++failures <= 5) {
      ADD_FAILURE() << name << "(" << hex(x) << "): " << hex(got) << ", reference " << hex(want);
    }
  }
  EXPECT_EQ(failures, 0) << name;
}

TEST(MathSweep, BinaryPolynomialsMatchTheStoredFormatSteps) {
  namespace ref = math_reference;
  polynomial_range("sine", math_detail::sine_polynomial, ref::sine_polynomial, 116, 127, 97);
  polynomial_range("log", math_detail::log_ratio, ref::log_ratio, 128, 128, 7);
  polynomial_range("exp2", math_detail::exp2_polynomial, ref::exp2_polynomial, 100, 128, 251);
}

// The polynomial steps' inline double + and * against the double arithmetic, on operands of
// every exponent gap up to past the alignment limit, both signs, short and full mantissas.
TEST(MathSweep, InlineDoubleStepsMatchTheDoubleArithmetic) {
  ArgumentGenerator g(11);
  int failures = 0;
  for (int i = 0; i < 400000; ++i) {
    const Double a = math_argument<Double>(g);
    Double b = math_argument<Double>(g);
    const uint64_t r = g.next();
    if (r & 1) {  // b near a
      const int gap = static_cast<int>(r >> 8 & 63) - 2;
      const int e = static_cast<int>(exponent(a)) - gap;
      if (e >= 1 && e <= 255) b.bits = (b.bits & ~(uint64_t{0xFF} << 56)) | uint64_t(e) << 56;
    }
    const DoubleResult add = math_detail::fast_double::add(a, b), want_add = double_add(a, b);
    const DoubleResult mul = math_detail::fast_double::mul(a, b), want_mul = double_mul(a, b);
    if ((add.value != want_add.value || add.status != want_add.status) && ++failures <= 5) {
      ADD_FAILURE() << hex(a) << " + " << hex(b) << ": " << hex(add.value) << ", "
                    << hex(want_add.value);
    }
    if ((mul.value != want_mul.value || mul.status != want_mul.status) && ++failures <= 5) {
      ADD_FAILURE() << hex(a) << " * " << hex(b) << ": " << hex(mul.value) << ", "
                    << hex(want_mul.value);
    }
  }
  EXPECT_EQ(failures, 0);
}

// Errors come through as before: LOG of zero or a negative number, SQR of a negative number,
// EXP too large; the wrappers pass them on.
TEST(MathSweep, FailuresAreThoseOfTheReference) {
  EXPECT_EQ(math_log(D(0)).status, NumStatus::IllegalFunctionCall);
  EXPECT_EQ(math_log(D(-1)).status, NumStatus::IllegalFunctionCall);
  EXPECT_EQ(math_sqr(D(-4)).status, NumStatus::IllegalFunctionCall);
  const DoubleResult big = math_exp(D(89));
  EXPECT_EQ(big.status, NumStatus::Overflow);
  EXPECT_EQ(big.value, double_largest(false));
  EXPECT_EQ(math_exp(D(-89)).value.bits, 0u);
  EXPECT_EQ(math_function(MathFunction::Log, NS(0), false).status, NumStatus::IllegalFunctionCall);
  EXPECT_EQ(math_function(MathFunction::Exp, NS(100), false).status, NumStatus::Overflow);
  EXPECT_EQ(num_power(NS(-2), NS(0.5f), false).status, NumStatus::IllegalFunctionCall);
}

// The Number wrappers and ^ on every type, with and without the double-precision option.
Number number_argument(ArgumentGenerator& g) {
  switch (g.next() % 4) {
    case 0:
      return Number::integer(static_cast<int16_t>(g.next()));
    case 1:
      return Number::single(math_argument<Single>(g));
    default:
      return Number::dbl(math_argument<Double>(g));
  }
}

bool same(const NumResult& a, const NumResult& b) {
  if (a.status != b.status || a.value.type != b.value.type) return false;
  switch (a.value.type) {
    case ValueType::Integer:
      return a.value.i == b.value.i;
    case ValueType::Single:
      return a.value.s == b.value.s;
    case ValueType::Double:
      return a.value.d == b.value.d;
    default:
      return true;
  }
}

TEST(MathSweep, WrappersAndPowerMatchTheReference) {
  ArgumentGenerator g(7);
  int failures = 0;
  for (int i = 0; i < 40000; ++i) {
    const bool dp = i & 1;
    const Number x = number_argument(g), y = number_argument(g);
    const auto f = static_cast<MathFunction>(g.next() % 7);
    if (!same(math_function(f, x, dp), math_reference::math_function(f, x, dp)) &&
        ++failures <= 5) {
      ADD_FAILURE() << "function " << static_cast<int>(f) << " case " << i;
    }
    if (!same(num_power(x, y, dp), math_reference::num_power(x, y, dp)) && ++failures <= 5) {
      ADD_FAILURE() << "power, case " << i;
    }
  }
  // Integral exponents go by squaring: small ones, and up to the limit of 32767.
  for (int i = 0; i < 20000; ++i) {
    const bool dp = i & 1;
    const Number x = number_argument(g);
    const uint64_t r = g.next();
    const auto n = static_cast<int16_t>(r & 1 ? static_cast<int>(r >> 8 & 63) - 31
                                              : static_cast<int>(r >> 8 & 0xFFFF) - 32768);
    const Number y = Number::integer(n);
    if (!same(num_power(x, y, dp), math_reference::num_power(x, y, dp)) && ++failures <= 5) {
      ADD_FAILURE() << "power to " << n << ", case " << i;
    }
  }
  // Fractional and large exponents go through LOG and EXP.
  for (float b : {2.0f, 0.5f, 10.0f, 1.0001f, 3.7f, 1e10f, 1e-10f}) {
    for (float e : {0.5f, -0.5f, 1.5f, 2.25f, 40000.0f, -40000.0f, 1e-7f, 33.3f}) {
      for (bool dp : {false, true}) {
        const NumResult got = num_power(ND(b), ND(e), dp);
        EXPECT_TRUE(same(got, math_reference::num_power(ND(b), ND(e), dp))) << b << " ^ " << e;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace tarvic::test
