// The single-precision functions against an independent model of the same algorithm: every
// rounded single or double step comes from the exact-rational reference of the arithmetic
// tests, the angle reduction is done in 120-bit fixed point, the coefficients are decoded from
// their decimal values, and the results must agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/values/exact_reference.h"
#include "tests/values/number_test_util.h"
#include "values/arith_single.h"
#include "values/math.h"
#include "values/number_text.h"

namespace tarvic::test {
namespace {

// ---- The model's arithmetic -----------------------------------------------------------------

Single op(Op o, Single a, Single b) {
  return Single{static_cast<uint32_t>(reference(o, a.bits, b.bits, 24).bits)};
}
Single add(Single a, Single b) {
  return op(Op::Add, a, b);
}
Single sub(Single a, Single b) {
  return op(Op::Sub, a, b);
}
Single mul(Single a, Single b) {
  return op(Op::Mul, a, b);
}
Single dvd(Single a, Single b) {
  return op(Op::Div, a, b);
}

int bits_of(u128 v) {
  return bit_length(v);
}

// v rounded to `p` significant bits, nearest even (`away`: an exact half away from zero).
u128 round_bits(u128 v, int p, bool away = false) {
  const int len = bits_of(v);
  if (len <= p) return v;
  const int r = len - p;
  u128 kept = v >> r;
  const u128 rem = v & ((u128{1} << r) - 1), half = u128{1} << (r - 1);
  if (rem > half || (rem == half && (away || (kept & 1)))) ++kept;
  return kept << r;
}

// A non-negative fixed-point value v * 2^-frac_bits as a single (v already fits 24 bits).
Single single_of_fixed(u128 v, int frac_bits) {
  if (v == 0) return {};
  const int len = bits_of(v);
  const auto m = static_cast<uint32_t>(len > 24 ? v >> (len - 24) : v << (24 - len));
  return make_single(false, static_cast<unsigned>(len - frac_bits + 128), m);
}

// The nearest single to a decimal text (through the host's 64-bit long double).
Single from_decimal(const char* text) {
  const long double v = std::strtold(text, nullptr);
  int e;
  const long double m = std::frexp(std::fabs(v), &e);
  auto n = static_cast<uint64_t>(std::llrint(std::ldexp(m, 24)));
  if (n >> 24) {
    n >>= 1;
    ++e;
  }
  return make_single(v < 0, static_cast<unsigned>(e + 128), static_cast<uint32_t>(n));
}

std::vector<Single> table(std::initializer_list<const char*> texts) {
  std::vector<Single> t;
  for (const char* s : texts) t.push_back(from_decimal(s));
  return t;
}

Single poly(const std::vector<Single>& t, Single x) {
  Single acc = t[0];
  for (size_t i = 1; i < t.size(); ++i) acc = add(mul(acc, x), t[i]);
  return acc;
}
Single odd_poly(const std::vector<Single>& t, Single x) {
  return mul(poly(t, mul(x, x)), x);
}

bool below(Single x, double limit) {
  return std::fabs(host(x)) < limit;
}

// ---- The model of each function -------------------------------------------------------------

constexpr int kFrac = 120;  // fixed-point fraction bits of the angle reduction
const u128 kOneTurn = u128{1} << kFrac;

// frac(|x| * 1/(2 pi)) with the product rounded to a 56-bit double, in 2^-120 units.
u128 turns(Single x) {
  static const Double c = [] {
    const long double v = std::strtold("0.1591549430918953357688837633725143620345", nullptr);
    int e;
    const long double m = std::frexp(v, &e);
    const auto n = static_cast<uint64_t>(std::llrint(std::ldexp(m, 56)));
    return make_double(false, static_cast<unsigned>(e + 128), n);
  }();
  const Double xd{uint64_t{single_abs(x).bits} << 32};
  const Double p{reference(Op::Mul, xd.bits, c.bits, 56).bits};
  if (is_zero(p)) return 0;
  const int frac_bits = 184 - static_cast<int>(exponent(p));  // mantissa bits below the point
  if (frac_bits <= 0) return 0;
  // So small a fraction only has to stay below half a unit of 0.25 in the later rounding.
  if (frac_bits > kFrac) return u128{mantissa(p)} >> (frac_bits - kFrac);
  const u128 f = u128{mantissa(p)} & ((u128{1} << frac_bits) - 1);
  return f << (kFrac - frac_bits);
}

Single sine_of_turn(u128 t, bool negate) {
  static const auto kSin =
      table({"39.710918", "-76.574989", "81.602234", "-41.341679", "6.2831855"});
  const unsigned k = static_cast<unsigned>(t >> (kFrac - 2));
  const u128 unit = u128{1} << (kFrac - 2);
  u128 r = t & (unit - 1);  // the position in the quadrant, 2^-118 units
  if (k & 1) r = round_bits(unit - r, 56);
  const Single s = single_of_fixed(round_bits(r, 24, true), kFrac);  // r / 4
  Single v = below(s, 0x1p-13) ? mul(s, from_decimal("6.2831855")) : odd_poly(kSin, s);
  if (k >= 2) negate = !negate;
  return negate ? single_negate(v) : v;
}

Single model_sin(Single x) {
  if (below(x, 0x1p-10)) return x;
  return sine_of_turn(turns(x), is_negative(x));
}

Single model_cos(Single x) {
  u128 t = round_bits(turns(x) + kOneTurn / 4, 56);
  if (t >= kOneTurn) t -= kOneTurn;
  return sine_of_turn(t, false);
}

Single model_atn(Single x) {
  static const auto kAtn = table({"-0.12813333", "0.19935727", "-0.33332422", "1.0"});
  const Single one = from_decimal("1"), sqrt3 = from_decimal("1.7320508");
  Single a = single_abs(x);
  const bool inverted = host(a) >= 1;
  if (inverted) a = dvd(one, a);
  Single r;
  if (host(a) < host(from_decimal("0.26794916"))) {
    r = odd_poly(kAtn, a);
  } else {
    const Single t = dvd(sub(mul(sqrt3, a), one), add(a, sqrt3));
    r = add(from_decimal("0.52359879"), odd_poly(kAtn, t));
  }
  if (inverted) r = sub(from_decimal("1.5707964"), r);
  return is_negative(x) ? single_negate(r) : r;
}

Single model_log(Single x) {
  static const auto kP = table({"4.8114748", "6.1058521", "-8.8626604", "-2.0546668"});
  static const auto kQ = table({"1.0", "6.4278421", "4.5451708", "0.35355341"});
  if (host(x) == 1) return {};
  int e;
  const double m = std::frexp(host(x), &e);  // exact: a single fits a host double
  const Single ms = S(static_cast<float>(m));
  const Single ratio = dvd(poly(kP, ms), poly(kQ, ms));
  return mul(add(ratio, S(static_cast<float>(e))), from_decimal("0.69314718"));
}

Single model_exp(Single x) {
  static const auto kExp2 = table({"0.00020745577", "0.0012710057", "0.0096506514", "0.055496566",
                                   "0.24022713", "0.69314718", "1.0"});
  const Single y = mul(x, from_decimal("1.4426950"));
  if (std::fabs(host(y)) >= 128) return host(x) > 0 ? single_largest(false) : Single{};
  if (below(y, 0x1p-24)) return from_decimal("1");
  const double n = std::floor(host(y));
  const Single p = poly(kExp2, sub(y, S(static_cast<float>(n))));
  const int e = static_cast<int>(exponent(p)) + static_cast<int>(n);
  if (e > 255) return single_largest(false);
  if (e < 1) return {};
  return Single{(p.bits & 0xFFFFFF) | (static_cast<uint32_t>(e) << 24)};
}

// The 25-bit truncated root of the value (found by bisection on exact squares), rounded by
// its last bit.
Single model_sqr(Single x) {
  if (is_zero(x)) return {};
  // x = M * 2^(e - 152); with the exponent made even, sqrt(x) = sqrt(M * 2^k) * 2^((e-152-k)/2).
  const int e = static_cast<int>(exponent(x)) - 152;
  const int k = (e & 1) ? 25 : 26;  // e - k even
  const u128 n = u128{mantissa(x)} << k;
  u128 lo = 0, hi = u128{1} << 26;
  while (hi - lo > 1) {
    const u128 mid = (lo + hi) / 2;
    (mid * mid <= n ? lo : hi) = mid;
  }
  u128 r = (lo + 1) >> 1;  // the root in units of 2^((e-k)/2 + 1)
  int scale = (e - k) / 2 + 1;
  if (r >> 24) {
    r >>= 1;
    ++scale;
  }
  return make_single(false, static_cast<unsigned>(scale + 24 + 128), static_cast<uint32_t>(r));
}

// ---- Arguments --------------------------------------------------------------------------------

// Singles spread over the interesting magnitudes, both signs, from a fixed generator.
std::vector<Single> arguments() {
  std::vector<Single> xs;
  uint32_t g = 12345;
  auto next = [&g] { return g = g * 1103515245u + 12345u; };
  for (int i = 0; i < 4000; ++i) {
    const uint32_t m = next() & 0xFFFFFF;
    const unsigned e = 108 + next() % 40;  // about 2^-20 .. 2^19
    xs.push_back(Single{(e << 24) | m});
  }
  for (float f : {0.0f,         1.0f,       -1.0f,      0.5f,        2.0f,       0.1f,
                  3.14159265f,  1.5707964f, 6.2831855f, 0.26794916f, 0.2679492f, 1e-3f,
                  9.765625e-4f, 88.0f,      88.7f,      89.0f,       -88.7f,     -89.0f,
                  1e6f,         123456.7f,  1e-30f,     1e30f,       0.999999f,  1.000001f}) {
    xs.push_back(S(f));
  }
  return xs;
}

std::string hex(Single s) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", s.bits);
  return b;
}

struct Case {
  const char* name;
  SingleResult (*code)(Single);
  Single (*model)(Single);
  bool positive_only;
  bool nonzero;
  double max_abs;  // beyond it the model's host shortcuts would not hold
};

TEST(MathSingle, AgreesBitForBitWithTheModel) {
  const Case cases[] = {
      {"SQR", math_sqr, model_sqr, true, false, 1e38},
      {"SIN", math_sin, model_sin, false, false, 1e38},
      {"COS", math_cos, model_cos, false, false, 1e38},
      {"ATN", math_atn, model_atn, false, false, 1e38},
      {"LOG", math_log, model_log, true, true, 1e38},
      {"EXP", math_exp, model_exp, false, false, 1e3},
  };
  for (const Case& c : cases) {
    int failures = 0;
    for (Single x : arguments()) {
      if ((c.positive_only && is_negative(x)) || (c.nonzero && is_zero(x))) continue;
      if (std::fabs(host(x)) > c.max_abs) continue;
      const Single got = c.code(x).value, want = c.model(x);
      if (got != want && ++failures <= 5) {
        ADD_FAILURE() << c.name << "(" << hex(x) << " = " << host(x) << "): " << hex(got)
                      << ", model " << hex(want);
      }
    }
    EXPECT_EQ(failures, 0) << c.name;
  }
}

// SQR over a sweep of mantissas under an even and an odd exponent, and at both ends of the
// range: the host root with its integer check against the model's exact search.
TEST(MathSingle, SquareRootSweepAgreesBitForBit) {
  int failures = 0;
  for (uint32_t e : {1u, 128u, 129u, 255u}) {
    for (uint32_t m = 0; m < 0x800000u; m += 13) {
      const Single x{e << 24 | m};
      const Single got = math_sqr(x).value, want = model_sqr(x);
      if (got != want && ++failures <= 5) {
        ADD_FAILURE() << "SQR(" << hex(x) << "): " << hex(got) << ", model " << hex(want);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(MathSingle, TangentIsSineOverCosine) {
  for (Single x : arguments()) {
    const Single want = dvd(model_sin(x), model_cos(x));
    EXPECT_EQ(math_tan(x).value, want) << hex(x);
  }
}

// The tables decode to the functions they stand for: within a few units of the last place of
// the host's functions where the reductions do not cancel.
TEST(MathSingle, CloseToTheTrueFunctions) {
  for (Single x : arguments()) {
    const double v = host(x), a = std::fabs(v);
    if (a > 1e4 || a < 1e-6) continue;
    const double eps = 6e-7;
    EXPECT_NEAR(host(math_sin(x).value), std::sin(v), eps * 4) << v;
    EXPECT_NEAR(host(math_cos(x).value), std::cos(v), eps * 4) << v;
    EXPECT_NEAR(host(math_atn(x).value), std::atan(v), eps * std::fabs(std::atan(v))) << v;
    if (v > 0) {
      EXPECT_NEAR(host(math_sqr(x).value), std::sqrt(v), 1.2e-7 * std::sqrt(v)) << v;
      EXPECT_NEAR(host(math_log(x).value), std::log(v), eps * (1 + std::fabs(std::log(v)))) << v;
    }
    if (a < 80) {
      // x * log2(e) is rounded to a single first: its error grows with |x|.
      EXPECT_NEAR(host(math_exp(x).value), std::exp(v), 4 * eps * (1 + a) * std::exp(v)) << v;
    }
  }
}

// ---- The stated identities and edge cases -----------------------------------------------------

std::string shown(SingleResult r) {
  return format_free(Number::single(r.value));
}

TEST(MathSingle, Identities) {
  EXPECT_EQ(math_log(S(1)).value.bits, 0u);
  EXPECT_EQ(math_sqr(S(4)).value, S(2));
  EXPECT_EQ(math_sqr(S(0)).value.bits, 0u);
  EXPECT_EQ(math_sqr(S(0.25f)).value, S(0.5f));
  EXPECT_EQ(math_sqr(S(1e10f)).value, S(1e5f));
  EXPECT_EQ(math_exp(S(0)).value, S(1));
  EXPECT_EQ(math_sin(S(0)).value.bits, 0u);
  EXPECT_EQ(math_atn(S(0)).value.bits, 0u);
  EXPECT_EQ(shown(math_cos(S(0))), " 1");
  EXPECT_EQ(shown(math_atn(S(1))), " .7853982");
  EXPECT_EQ(shown(math_atn(S(-1))), "-.7853982");
  // Below 2^-10 SIN returns its argument itself.
  for (float f : {1e-4f, -3e-5f, 9.7e-4f}) EXPECT_EQ(math_sin(S(f)).value, S(f));
}

TEST(MathSingle, SymmetriesOfTheReductions) {
  for (Single x : arguments()) {
    EXPECT_EQ(math_sin(single_negate(x)).value, single_negate(math_sin(x).value)) << hex(x);
    EXPECT_EQ(math_cos(single_negate(x)).value, math_cos(x).value) << hex(x);
    EXPECT_EQ(math_atn(single_negate(x)).value, single_negate(math_atn(x).value)) << hex(x);
  }
}

TEST(MathSingle, Failures) {
  EXPECT_EQ(math_sqr(S(-1)).status, NumStatus::IllegalFunctionCall);
  EXPECT_EQ(math_log(S(0)).status, NumStatus::IllegalFunctionCall);
  EXPECT_EQ(math_log(S(-2)).status, NumStatus::IllegalFunctionCall);
  EXPECT_EQ(math_log(Single{0x00123456u}).status, NumStatus::IllegalFunctionCall);  // a zero

  const SingleResult big = math_exp(S(89));
  EXPECT_EQ(big.status, NumStatus::Overflow);
  EXPECT_EQ(big.value, single_largest(false));
  EXPECT_EQ(math_exp(S(88)).status, NumStatus::Ok);
  EXPECT_EQ(shown(math_exp(S(88))), " 1.651633E+38");
  const SingleResult tiny = math_exp(S(-89));
  EXPECT_EQ(tiny.status, NumStatus::Ok);
  EXPECT_EQ(tiny.value.bits, 0u);
  // The product x * log2(e) itself too large: still one overflow, or a silent zero.
  EXPECT_EQ(math_exp(single_largest(false)).status, NumStatus::Overflow);
  EXPECT_EQ(math_exp(single_largest(true)).value.bits, 0u);
  EXPECT_EQ(math_exp(single_largest(true)).status, NumStatus::Ok);
}

// A cosine that is exactly zero: from 2^53 turns on, the fraction of a turn is a multiple of
// 1/4, and a quarter turn past a quarter is the half turn, whose sine is 0.
TEST(MathSingle, TangentAtAZeroCosineDividesByZero) {
  Single x = S(0x1p53f * 6.2831855f);
  int tries = 0;
  while (!is_zero(math_cos(x).value) && ++tries < 100000) x.bits += 1;
  ASSERT_TRUE(is_zero(math_cos(x).value));
  const SingleResult t = math_tan(x);
  EXPECT_EQ(t.status, NumStatus::DivisionByZero);
  EXPECT_EQ(t.value, single_largest(is_negative(math_sin(x).value)));
}

}  // namespace
}  // namespace tarvic::test
