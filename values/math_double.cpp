// SQR SIN COS TAN ATN LOG EXP in double precision, for a double argument under the
// double-precision option. The reductions are those of the single set; the tables are
// doubles: Taylor series where they reach full precision over the reduced range, and the
// stored odd series for ATN.
#include <array>
#include <cmath>

#include "values/arith_double.h"
#include "values/math.h"
#include "values/math_poly.h"
#include "values/math_reduce.h"
#include "values/number_convert.h"

namespace tarvic {
namespace {

using math_detail::below_power_of_two;
using math_detail::Tracker;
namespace fast = math_detail::fast_double;

// sin(2 pi s) / s in s^2: (-1)^k (2 pi)^(2k+1) / (2k+1)!, k = 11 down to 0. The first term
// left out is below 2^-70 at s = 0.25.
constexpr std::array<Double, 12> kSinTable{{
    {0x73B90AFC3CF0D645ull},  // -0.000088235335992430051
    {0x77143B8106A9677Cull},  //  0.0011309237482517962
    {0x7AC5202108FCAA38ull},  // -0.012031585942120627
    {0x7D55761957C99AC9ull},  //  0.10422916220813984
    {0x80B7D6DCF8AABA1Dull},  // -0.71812230177850051
    {0x82747A1A680C6B1Aull},  //  3.8199525848482821
    {0x84F183A7EF4438FBull},  // -15.094642576822990
    {0x86283C1A43F73C0Eull},  //  42.058693944897653
    {0x879969667315EC2Eull},  // -76.705859753061386
    {0x872335E33BAD570Full},  //  81.605249276075054
    {0x86A55DE7312DF296ull},  // -41.341702240399760
    {0x83490FDAA22168C2ull},  //  6.2831853071795865
}};
constexpr Double kTwoPi{0x83490FDAA22168C2ull};

// atan(x) / x in x^2 for |x| up to tan 15 degrees.
constexpr std::array<Double, 9> kAtnTable{{
    {0x7C35D1C7E4C62D2Dull},  //  0.044389515719
    {0x7D84C69B0807BD7Dull},  // -0.064831935103
    {0x7D1D46022E7049DEull},  //  0.076793686907
    {0x7DBA2BB99D0979C0ull},  // -0.090903711419
    {0x7D638E272799794Full},  //  0.111110978981
    {0x7E92492472DC7CCDull},  // -0.142857141028
    {0x7E4CCCCCCC93A01Aull},  //  0.199999999987
    {0x7FAAAAAAAAA9EF04ull},  // -0.333333333333
    {0x8100000000000000ull},  //  1.0
}};
constexpr Double kHalfPi{0x81490FDAA22168C2ull};   // 1.5707963267948966
constexpr Double kTan15{0x7F0930A2F4F66AB2ull};    // 0.26794919243112271 = 2 - sqrt 3
constexpr Double kSqrt3{0x815DB3D742C26554ull};    // 1.7320508075688773
constexpr Double kSixthPi{0x80060A91C16B9B2Cull};  // 0.52359877559829887

// log(m) = 2 atanh(z), z = (m - 1) / (m + 1): 2 / (2k+1) in z^2, k = 11 down to 0. With m in
// sqrt(1/2)..sqrt(2), |z| <= 0.1716 and the first term left out is below 2^-64 of the result.
constexpr std::array<Double, 12> kLogTable{{
    {0x7D321642C8590B21ull},  // 2/23
    {0x7D430C30C30C30C3ull},  // 2/21
    {0x7D579435E50D7943ull},  // 2/19
    {0x7D70F0F0F0F0F0F1ull},  // 2/17
    {0x7E08888888888889ull},  // 2/15
    {0x7E1D89D89D89D89Eull},  // 2/13
    {0x7E3A2E8BA2E8BA2Full},  // 2/11
    {0x7E638E38E38E38E4ull},  // 2/9
    {0x7F12492492492492ull},  // 2/7
    {0x7F4CCCCCCCCCCCCDull},  // 2/5
    {0x802AAAAAAAAAAAABull},  // 2/3
    {0x8200000000000000ull},  // 2
}};
constexpr Double kSqrtHalf{0x803504F333F9DE65ull};  // 0.70710678118654752
// ln 2 in two parts: the high part has nine bits, so n * high is exact for |n| < 2^47.
constexpr Double kLn2High{0x8031800000000000ull};  //  0.693359375
constexpr Double kLn2Low{0x74DE8082E3086540ull};   // -0.00021219444005469057

// e^r = sum r^k / k!, k = 17 down to 0, for r in 0..ln 2; the first term left out is below
// 2^-62.
constexpr std::array<Double, 18> kExpTable{{
    {0x504A963B81856A53ull},  // 1/17!
    {0x54573F9F399DC0F9ull},  // 1/16!
    {0x58573F9F399DC0F9ull},  // 1/15!
    {0x5C49CBA54603E4E9ull},  // 1/14!
    {0x603092309D43684Cull},  // 1/13!
    {0x640F76C77FC6C4BEull},  // 1/12!
    {0x6757322B3FAA271Cull},  // 1/11!
    {0x6B13F27DBBC4FAE4ull},  // 1/10!
    {0x6E38EF1D2AB6399Cull},  // 1/9!
    {0x71500D00D00D00D0ull},  // 1/8!
    {0x74500D00D00D00D0ull},  // 1/7!
    {0x77360B60B60B60B6ull},  // 1/6!
    {0x7A08888888888889ull},  // 1/5!
    {0x7C2AAAAAAAAAAAABull},  // 1/4!
    {0x7E2AAAAAAAAAAAABull},  // 1/3!
    {0x8000000000000000ull},  // 1/2!
    {0x8100000000000000ull},  // 1/1!
    {0x8100000000000000ull},  // 1/0!
}};
constexpr Double kLog2E{0x8138AA3B295C17F1ull};  // 1.4426950408889634

constexpr auto kSinParts = fast::parts_table(kSinTable);
constexpr auto kAtnParts = fast::parts_table(kAtnTable);
constexpr auto kLogParts = fast::parts_table(kLogTable);
constexpr auto kExpParts = fast::parts_table(kExpTable);

// + - * inline, with the results of the double arithmetic (math_poly.h).
DoubleResult add(Double a, Double b) {
  return fast::add(a, b);
}
DoubleResult sub(Double a, Double b) {
  return fast::add(a, double_negate(b));
}
DoubleResult mul(Double a, Double b) {
  return fast::mul(a, b);
}

// Horner's rule on a table taken apart, the chain's status passed to the function's tracker.
template <size_t N>
Double horner(const std::array<fast::Parts, N>& table, Double x, Tracker& tr) {
  NumStatus status = NumStatus::Ok;
  const Double r = fast::double_of(fast::horner(table, fast::parts_of(x), status));
  return tr(DoubleResult{r, status});
}

// The odd evaluation s * P(s^2), its steps in the same order.
template <size_t N>
Double horner_odd(const std::array<fast::Parts, N>& table, Double s, Tracker& tr) {
  NumStatus status = NumStatus::Ok;
  const fast::Parts sp = fast::parts_of(s);
  const fast::Parts p = fast::horner(table, fast::mul(sp, sp, status), status);
  return tr(DoubleResult{fast::double_of(fast::mul(p, sp, status)), status});
}

DoubleResult sine_of_quarter(const math_detail::QuarterTurn& q, bool negate) {
  Tracker tr;
  const Double s = math_detail::quarter_of_double(q.r);
  Double v = below_power_of_two(s, 31) ? tr(mul(s, kTwoPi)) : horner_odd(kSinParts, s, tr);
  if (q.quadrant >= 2) negate = !negate;
  return {negate ? double_negate(v) : v, tr.status};
}

// The 57-bit root of the (odd exponent: halved) mantissa, rounded by its last bit. The root is
// floor(sqrt(n)) for n below 2^115: the host's long double square root of n comes within a unit
// of it, and integer squares settle it.
DoubleResult square_root(Double x) {
  using u128 = unsigned __int128;
  const int e = static_cast<int>(exponent(x)) - 128;
  const bool odd = (e & 1) != 0;
  const u128 n = u128{mantissa(x)} << (odd ? 57 : 58);
  u128 root = static_cast<uint64_t>(std::sqrt(static_cast<long double>(n)));
  while (root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  auto m = static_cast<uint64_t>((root + 1) >> 1);
  int half = (odd ? e + 1 : e) / 2;
  if (m >> 56) {
    m >>= 1;
    ++half;
  }
  return {make_double(false, static_cast<unsigned>(128 + half), m)};
}

DoubleResult scale_by_power_of_two(Double v, int n) {
  const int e = static_cast<int>(exponent(v)) + n;
  if (e > 255) return {double_largest(false), NumStatus::Overflow};
  if (e < 1) return {};
  return {make_double(is_negative(v), static_cast<unsigned>(e), mantissa(v))};
}

}  // namespace

DoubleResult math_sqr(Double x) {
  if (is_zero(x)) return {};
  if (is_negative(x)) return {Double{}, NumStatus::IllegalFunctionCall};
  return square_root(x);
}

DoubleResult math_sin(Double x) {
  if (below_power_of_two(x, 28)) return {x};
  return sine_of_quarter(math_detail::sine_quarter_turn(double_abs(x)), is_negative(x));
}

DoubleResult math_cos(Double x) {
  return sine_of_quarter(math_detail::cosine_quarter_turn(double_abs(x)), false);
}

// SIN / COS with the angle reduced once; neither can fail, the division can.
DoubleResult math_tan(Double x) {
  const bool small = below_power_of_two(x, 28);
  const auto q = math_detail::sine_and_cosine_quarter_turns(double_abs(x), !small);
  const Double s = small ? x : sine_of_quarter(q.sine, is_negative(x)).value;
  return double_div(s, sine_of_quarter(q.cosine, false).value);
}

DoubleResult math_atn(Double x) {
  Tracker tr;
  Double a = double_abs(x);
  const bool inverted = double_compare(a, kDoubleOne) >= 0;
  if (inverted) a = tr(double_div(kDoubleOne, a));
  Double r;
  if (double_compare(a, kTan15) < 0) {
    r = horner_odd(kAtnParts, a, tr);
  } else {
    const Double num = tr(sub(tr(mul(kSqrt3, a)), kDoubleOne));
    const Double den = tr(add(a, kSqrt3));
    r = tr(add(kSixthPi, horner_odd(kAtnParts, tr(double_div(num, den)), tr)));
  }
  if (inverted) r = tr(sub(kHalfPi, r));
  return {is_negative(x) ? double_negate(r) : r, tr.status};
}

DoubleResult math_log(Double x) {
  if (is_zero(x) || is_negative(x)) return {Double{}, NumStatus::IllegalFunctionCall};
  if (x == kDoubleOne) return {};
  Tracker tr;
  // x = m * 2^e with m in sqrt(1/2)..sqrt(2), so that LOG near 1 keeps its precision.
  Double m = make_double(false, 128, mantissa(x));
  int e = static_cast<int>(exponent(x)) - 128;
  if (double_compare(m, kSqrtHalf) < 0) {
    m = make_double(false, 129, mantissa(x));
    --e;
  }
  const Double z = tr(double_div(tr(sub(m, kDoubleOne)), tr(add(m, kDoubleOne))));
  const Double log_m = horner_odd(kLogParts, z, tr);
  const Double n = int_to_double(static_cast<int16_t>(e));
  const Double low = tr(add(tr(mul(n, kLn2Low)), log_m));
  return {tr(add(tr(mul(n, kLn2High)), low)), tr.status};
}

DoubleResult math_exp(Double x) {
  const Double y = mul(x, kLog2E).value;
  if (!below_power_of_two(y, -7)) {
    if (is_negative(x)) return {};
    return {double_largest(false), NumStatus::Overflow};
  }
  if (below_power_of_two(y, 56)) return {kDoubleOne};
  Tracker tr;
  // r = x - n ln 2 with the two parts of ln 2, so the reduction loses nothing to rounding.
  const Double n = double_int(y);
  const Double high = tr(sub(x, tr(mul(n, kLn2High))));
  const Double r = tr(sub(high, tr(mul(n, kLn2Low))));
  const Double p = horner(kExpParts, r, tr);
  const DoubleResult out = scale_by_power_of_two(p, double_to_int(n).value);
  return {out.value, tr.status == NumStatus::Ok ? out.status : tr.status};
}

}  // namespace tarvic
