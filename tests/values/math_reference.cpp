// The math functions as they stood before their integer kernels, kept word for word as the
// reference the kernels are compared with bit for bit (tests/values/math_sweep_test.cpp and
// bench/math_sweep.cpp). Every step goes through the stored-format arithmetic.
#include "tests/values/math_reference.h"

#include <array>
#include <cmath>
#include <span>

#include "values/arith_double.h"
#include "values/arith_power.h"
#include "values/arith_single.h"
#include "values/number_convert.h"

namespace tarvic::math_reference {
namespace {

// ---- values/math_poly.h ----
// Keeps the first failure of a chain of operations and hands on each step's value (an
// overflowed step goes on with the largest magnitude, as the soft overflow does). A hard
// failure (an error raised at once) outranks an earlier soft one.
struct Tracker {
  NumStatus status = NumStatus::Ok;
  template <class T>
  T operator()(Res<T> r) {
    if (status == NumStatus::Ok || (is_soft(status) && !is_soft(r.status))) status = r.status;
    return r.value;
  }
};

// The arithmetic of one precision, so that each algorithm is written once for tables of
// either type where the steps agree.
struct SingleOps {
  using T = Single;
  static SingleResult add(T a, T b) { return single_add(a, b); }
  static SingleResult mul(T a, T b) { return single_mul(a, b); }
};
struct DoubleOps {
  using T = Double;
  static DoubleResult add(T a, T b) { return double_add(a, b); }
  static DoubleResult mul(T a, T b) { return double_mul(a, b); }
};

// Horner's rule on a table stored highest degree first: start with the first coefficient,
// then repeatedly multiply by x and add the next.
template <class Ops>
typename Ops::T horner(std::span<const typename Ops::T> table, typename Ops::T x, Tracker& t) {
  typename Ops::T acc = table[0];
  for (size_t i = 1; i < table.size(); ++i) acc = t(Ops::add(t(Ops::mul(acc, x)), table[i]));
  return acc;
}

// The odd evaluation: s * P(s^2).
template <class Ops>
typename Ops::T horner_odd(std::span<const typename Ops::T> table, typename Ops::T s, Tracker& t) {
  return t(Ops::mul(horner<Ops>(table, t(Ops::mul(s, s)), t), s));
}

// |v| < 2^-k for a stored value (zero included): its exponent byte is at most 128 - k.
template <class T>
constexpr bool below_power_of_two(T v, int k) {
  return static_cast<int>(exponent(v)) <= 128 - k;
}

// ---- values/math_reduce.h / .cpp ----
struct QuarterTurn {
  unsigned quadrant = 0;
  Double r;
};
inline constexpr Double kDoubleQuarter{0x7F00000000000000ull};  // 0.25
constexpr Double kInverseTwoPi{0x7E22F9836E4E4415ull};          // 0.15915494309189535 = 1 / (2 pi)
constexpr Double kFour{0x8300000000000000ull};

Double frac(Double v) {
  return double_sub(v, double_int(v)).value;
}

Double turns_of(Double a) {
  return frac(double_mul(a, kInverseTwoPi).value);
}

Double turns_of_cosine(Double a) {
  return frac(double_add(turns_of(a), kDoubleQuarter).value);
}

QuarterTurn quarter_turn(Double t) {
  const Double q = double_mul(t, kFour).value;
  const Double k = double_int(q);
  QuarterTurn out;
  out.quadrant = static_cast<unsigned>(double_to_int(k).value) & 3;
  out.r = double_sub(q, k).value;
  if (out.quadrant & 1) out.r = double_sub(kDoubleOne, out.r).value;
  return out;
}

}  // namespace

// ---- values/math_single.cpp ----
namespace single_set {
namespace {

// sin(2 pi s) / s as a polynomial in s^2, for s in 0..0.25 of a turn.
constexpr std::array<Single, 5> kSinTable{{
    {0x861ED7FBu},  //  39.710918
    {0x87992665u},  // -76.574989
    {0x87233458u},  //  81.602234
    {0x86A55DE1u},  // -41.341679
    {0x83490FDBu},  //   6.2831855
}};
constexpr Single kTwoPi{0x83490FDBu};  // 6.2831855

// atan(x) / x as a polynomial in x^2, for |x| up to tan 15 degrees.
constexpr std::array<Single, 4> kAtnTable{{
    {0x7E833562u},  // -0.12813333
    {0x7E4C2450u},  //  0.19935727
    {0x7FAAA979u},  // -0.33332422
    {0x81000000u},  //  1.0
}};
constexpr Single kHalfPi{0x81490FDBu};   // 1.5707964
constexpr Single kTan15{0x7F0930A2u};    // 0.26794916
constexpr Single kSqrt3{0x815DB3D7u};    // 1.7320508
constexpr Single kSixthPi{0x80060A92u};  // 0.52359879

// log2(m) = P(m) / Q(m) for m in 0.5..1.
constexpr std::array<Single, 4> kLogP{{
    {0x8319F79Au},  //  4.8114748
    {0x83436324u},  //  6.1058521
    {0x848DCD75u},  // -8.8626604
    {0x82837FA9u},  // -2.0546668
}};
constexpr std::array<Single, 4> kLogQ{{
    {0x81000000u},  // 1.0
    {0x834DB0E2u},  // 6.4278421
    {0x8311720Au},  // 4.5451708
    {0x7F3504F4u},  // 0.35355341
}};
constexpr Single kLn2{0x80317218u};  // 0.69314718

// 2^f for f in 0..1.
constexpr std::array<Single, 7> kExp2Table{{
    {0x7459887Cu},  // 0.00020745577
    {0x772697E0u},  // 0.0012710057
    {0x7A1E1DC4u},  // 0.0096506514
    {0x7C63505Eu},  // 0.055496566
    {0x7E75FE1Au},  // 0.24022713
    {0x80317218u},  // 0.69314718
    {0x81000000u},  // 1.0
}};
constexpr Single kLog2E{0x8138AA3Bu};  // 1.4426950

// The sine of a fraction of a turn: steps shared by SIN and COS.
SingleResult sine_of_turn(Double t, bool negate) {
  const QuarterTurn q = quarter_turn(t);
  Tracker tr;
  const Single s = tr(double_to_single(double_mul(q.r, kDoubleQuarter).value));
  Single v = below_power_of_two(s, 13) ? tr(single_mul(s, kTwoPi))
                                       : horner_odd<SingleOps>(kSinTable, s, tr);
  if (q.quadrant >= 2) negate = !negate;
  return {negate ? single_negate(v) : v, tr.status};
}

// 0.1mmm... as a 25-bit root of the mantissa (shifted right once for an odd exponent), rounded
// by that 25th bit. The root is floor(sqrt(n)): n is below 2^50, so the host's square root of it
// (exact in a double, correctly rounded) is off by at most one, which the integer check mends.
SingleResult square_root(Single x) {
  const int e = static_cast<int>(exponent(x)) - 128;
  const bool odd = (e & 1) != 0;
  const uint64_t n = uint64_t{mantissa(x)} << (odd ? 25 : 26);
  uint64_t root = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
  if (root * root > n) {
    --root;
  } else if ((root + 1) * (root + 1) <= n) {
    ++root;
  }
  uint64_t m = (root + 1) >> 1;
  int half = (odd ? e + 1 : e) / 2;
  if (m >> 24) {
    m >>= 1;
    ++half;
  }
  return {make_single(false, static_cast<unsigned>(128 + half), static_cast<uint32_t>(m))};
}

// 2^f * 2^n by adding n to the exponent: out of range overflows upward, is zero downward.
SingleResult scale_by_power_of_two(Single v, int n) {
  const int e = static_cast<int>(exponent(v)) + n;
  if (e > 255) return {single_largest(false), NumStatus::Overflow};
  if (e < 1) return {};
  return {make_single(is_negative(v), static_cast<unsigned>(e), mantissa(v))};
}

}  // namespace

SingleResult math_sqr(Single x) {
  if (is_zero(x)) return {};
  if (is_negative(x)) return {Single{}, NumStatus::IllegalFunctionCall};
  return square_root(x);
}

SingleResult math_sin(Single x) {
  if (below_power_of_two(x, 10)) return {x};
  const Double a = single_to_double(single_abs(x));
  return sine_of_turn(turns_of(a), is_negative(x));
}

SingleResult math_cos(Single x) {
  const Double a = single_to_double(single_abs(x));
  return sine_of_turn(turns_of_cosine(a), false);
}

SingleResult math_tan(Single x) {
  Tracker tr;
  const Single s = tr(single_set::math_sin(x));
  const Single c = tr(single_set::math_cos(x));
  const Single q = tr(single_div(s, c));
  return {q, tr.status};
}

SingleResult math_atn(Single x) {
  Tracker tr;
  Single a = single_abs(x);
  const bool inverted = single_compare(a, kSingleOne) >= 0;
  if (inverted) a = tr(single_div(kSingleOne, a));
  Single r;
  if (single_compare(a, kTan15) < 0) {
    r = horner_odd<SingleOps>(kAtnTable, a, tr);
  } else {
    // atan a = pi/6 + atan((sqrt3 a - 1) / (a + sqrt3)).
    const Single num = tr(single_sub(tr(single_mul(kSqrt3, a)), kSingleOne));
    const Single den = tr(single_add(a, kSqrt3));
    r = tr(single_add(kSixthPi, horner_odd<SingleOps>(kAtnTable, tr(single_div(num, den)), tr)));
  }
  if (inverted) r = tr(single_sub(kHalfPi, r));
  return {is_negative(x) ? single_negate(r) : r, tr.status};
}

SingleResult math_log(Single x) {
  if (is_zero(x) || is_negative(x)) return {Single{}, NumStatus::IllegalFunctionCall};
  if (x == kSingleOne) return {};
  Tracker tr;
  const Single m = make_single(false, 128, mantissa(x));
  const auto e = static_cast<int16_t>(static_cast<int>(exponent(x)) - 128);
  const Single ratio =
      tr(single_div(horner<SingleOps>(kLogP, m, tr), horner<SingleOps>(kLogQ, m, tr)));
  const Single r = tr(single_mul(tr(single_add(ratio, int_to_single(e))), kLn2));
  return {r, tr.status};
}

SingleResult math_exp(Single x) {
  // A product too large stands as the largest value, which the range test below judges.
  const Single y = single_mul(x, kLog2E).value;
  if (!below_power_of_two(y, -7)) {
    if (is_negative(x)) return {};
    return {single_largest(false), NumStatus::Overflow};
  }
  if (below_power_of_two(y, 24)) return {kSingleOne};
  Tracker tr;
  const Single n = single_int(y);
  const Single f = tr(single_sub(y, n));
  const Single p = horner<SingleOps>(kExp2Table, f, tr);
  const SingleResult r = scale_by_power_of_two(p, single_to_int(n).value);
  return {r.value, tr.status == NumStatus::Ok ? r.status : tr.status};
}
// The polynomial steps alone, as the functions above take them.
Single sine_polynomial(Single s) {
  Tracker tr;
  return horner_odd<SingleOps>(kSinTable, s, tr);
}
Single log_ratio(Single m) {
  Tracker tr;
  return tr(single_div(horner<SingleOps>(kLogP, m, tr), horner<SingleOps>(kLogQ, m, tr)));
}
Single exp2_polynomial(Single f) {
  Tracker tr;
  return horner<SingleOps>(kExp2Table, f, tr);
}
}  // namespace single_set

// ---- values/math_double.cpp ----
namespace double_set {
namespace {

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

DoubleResult sine_of_turn(Double t, bool negate) {
  const QuarterTurn q = quarter_turn(t);
  Tracker tr;
  const Double s = tr(double_mul(q.r, kDoubleQuarter));
  Double v = below_power_of_two(s, 31) ? tr(double_mul(s, kTwoPi))
                                       : horner_odd<DoubleOps>(kSinTable, s, tr);
  if (q.quadrant >= 2) negate = !negate;
  return {negate ? double_negate(v) : v, tr.status};
}

// The 57-bit root of the (odd exponent: halved) mantissa by the restoring method, rounded by
// its last bit.
DoubleResult square_root(Double x) {
  using u128 = unsigned __int128;
  const int e = static_cast<int>(exponent(x)) - 128;
  const bool odd = (e & 1) != 0;
  const u128 n = u128{mantissa(x)} << (odd ? 57 : 58);
  u128 rem = 0, root = 0;
  for (int i = 56; i >= 0; --i) {
    rem = (rem << 2) | ((n >> (2 * i)) & 3);
    const u128 trial = (root << 2) | 1;
    root <<= 1;
    if (rem >= trial) {
      rem -= trial;
      root |= 1;
    }
  }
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
  return sine_of_turn(turns_of(double_abs(x)), is_negative(x));
}

DoubleResult math_cos(Double x) {
  return sine_of_turn(turns_of_cosine(double_abs(x)), false);
}

DoubleResult math_tan(Double x) {
  Tracker tr;
  const Double s = tr(double_set::math_sin(x));
  const Double c = tr(double_set::math_cos(x));
  const Double q = tr(double_div(s, c));
  return {q, tr.status};
}

DoubleResult math_atn(Double x) {
  Tracker tr;
  Double a = double_abs(x);
  const bool inverted = double_compare(a, kDoubleOne) >= 0;
  if (inverted) a = tr(double_div(kDoubleOne, a));
  Double r;
  if (double_compare(a, kTan15) < 0) {
    r = horner_odd<DoubleOps>(kAtnTable, a, tr);
  } else {
    const Double num = tr(double_sub(tr(double_mul(kSqrt3, a)), kDoubleOne));
    const Double den = tr(double_add(a, kSqrt3));
    r = tr(double_add(kSixthPi, horner_odd<DoubleOps>(kAtnTable, tr(double_div(num, den)), tr)));
  }
  if (inverted) r = tr(double_sub(kHalfPi, r));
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
  const Double z = tr(double_div(tr(double_sub(m, kDoubleOne)), tr(double_add(m, kDoubleOne))));
  const Double log_m = horner_odd<DoubleOps>(kLogTable, z, tr);
  const Double n = int_to_double(static_cast<int16_t>(e));
  const Double low = tr(double_add(tr(double_mul(n, kLn2Low)), log_m));
  return {tr(double_add(tr(double_mul(n, kLn2High)), low)), tr.status};
}

DoubleResult math_exp(Double x) {
  const Double y = double_mul(x, kLog2E).value;
  if (!below_power_of_two(y, -7)) {
    if (is_negative(x)) return {};
    return {double_largest(false), NumStatus::Overflow};
  }
  if (below_power_of_two(y, 56)) return {kDoubleOne};
  Tracker tr;
  // r = x - n ln 2 with the two parts of ln 2, so the reduction loses nothing to rounding.
  const Double n = double_int(y);
  const Double high = tr(double_sub(x, tr(double_mul(n, kLn2High))));
  const Double r = tr(double_sub(high, tr(double_mul(n, kLn2Low))));
  const Double p = horner<DoubleOps>(kExpTable, r, tr);
  const DoubleResult out = scale_by_power_of_two(p, double_to_int(n).value);
  return {out.value, tr.status == NumStatus::Ok ? out.status : tr.status};
}
}  // namespace double_set

// ---- the functions of both sets ----
SingleResult math_sqr(Single x) {
  return single_set::math_sqr(x);
}
SingleResult math_sin(Single x) {
  return single_set::math_sin(x);
}
SingleResult math_cos(Single x) {
  return single_set::math_cos(x);
}
SingleResult math_tan(Single x) {
  return single_set::math_tan(x);
}
SingleResult math_atn(Single x) {
  return single_set::math_atn(x);
}
SingleResult math_log(Single x) {
  return single_set::math_log(x);
}
SingleResult math_exp(Single x) {
  return single_set::math_exp(x);
}
DoubleResult math_sqr(Double x) {
  return double_set::math_sqr(x);
}
DoubleResult math_sin(Double x) {
  return double_set::math_sin(x);
}
DoubleResult math_cos(Double x) {
  return double_set::math_cos(x);
}
DoubleResult math_tan(Double x) {
  return double_set::math_tan(x);
}
DoubleResult math_atn(Double x) {
  return double_set::math_atn(x);
}
DoubleResult math_log(Double x) {
  return double_set::math_log(x);
}
DoubleResult math_exp(Double x) {
  return double_set::math_exp(x);
}

Single sine_polynomial(Single s) {
  return single_set::sine_polynomial(s);
}
Single log_ratio(Single m) {
  return single_set::log_ratio(m);
}
Single exp2_polynomial(Single f) {
  return single_set::exp2_polynomial(f);
}

// ---- values/arith_power.cpp ----
namespace power_set {
namespace {

// How an exponent stands: integral or not, and |y| when it is below 2^24.
struct ExponentShape {
  bool integral = false;
  bool below_2_24 = false;
  uint32_t magnitude = 0;
};

template <int kBits, class T>
ExponentShape shape_of(T y) {
  const unsigned e = exponent(y);
  const auto m = mantissa(y);
  if (e >= 128 + kBits) return {true, false, 0};
  if (e <= 128) return {false, e == 0, 0};  // zero, or a fraction below 1
  const unsigned shift = 128 + kBits - e;
  const bool integral = (m & ((decltype(m){1} << shift) - 1)) == 0;
  return {integral, e <= 152, e <= 152 ? static_cast<uint32_t>(m >> shift) : 0};
}

template <int kBits, class T, class Mul, class Div>
Res<T> power(T x, T y, T one, T largest, Mul mul, Div div) {
  if (is_zero(y)) return {one};
  if (is_zero(x)) {
    if (is_negative(y)) return {largest, NumStatus::DivisionByZero};
    return {};
  }
  const ExponentShape s = shape_of<kBits>(y);
  if (is_negative(x) && !(s.integral && s.below_2_24)) {
    return {T{}, NumStatus::IllegalFunctionCall};
  }
  if (!s.integral || !s.below_2_24 || s.magnitude >= 32768) return {T{}, NumStatus::NeedsExpLog};
  // Every square formed is multiplied in later, so the first failure of any step is the
  // status of the whole; each step goes on with the value the failed one left.
  NumStatus status = NumStatus::Ok;
  auto step = [&status](Res<T> r) {
    if (status == NumStatus::Ok) status = r.status;
    return r.value;
  };
  T result = one, base = x;
  for (uint32_t n = s.magnitude;;) {
    if (n & 1) result = step(mul(result, base));
    n >>= 1;
    if (n == 0) break;
    base = step(mul(base, base));
  }
  if (is_negative(y)) result = step(div(one, result));
  return {result, status};
}

template <int kBits, class T>
bool negative_power(T x, T y) {
  if (!is_negative(x)) return false;
  const ExponentShape s = shape_of<kBits>(y);
  return s.integral && s.below_2_24 && (s.magnitude & 1);
}

}  // namespace

SingleResult single_power(Single x, Single y) {
  return power<24>(x, y, kSingleOne, single_largest(false), single_mul, single_div);
}

DoubleResult double_power(Double x, Double y) {
  return power<56>(x, y, kDoubleOne, double_largest(false), double_mul, double_div);
}

bool power_is_negative(Single x, Single y) {
  return negative_power<24>(x, y);
}
bool power_is_negative(Double x, Double y) {
  return negative_power<56>(x, y);
}
}  // namespace power_set

// ---- values/math_number.cpp ----
namespace {

template <class T>
Res<T> apply(MathFunction f, T x) {
  switch (f) {
    case MathFunction::Sqr:
      return math_reference::math_sqr(x);
    case MathFunction::Sin:
      return math_reference::math_sin(x);
    case MathFunction::Cos:
      return math_reference::math_cos(x);
    case MathFunction::Tan:
      return math_reference::math_tan(x);
    case MathFunction::Atn:
      return math_reference::math_atn(x);
    case MathFunction::Log:
      return math_reference::math_log(x);
    case MathFunction::Exp:
      return math_reference::math_exp(x);
  }
  return {x};
}

// x ^ y for exponents that repeated squaring does not take: EXP(y * LOG(|x|)). A product too
// large stands as the largest value, which EXP turns into an overflow or into 0.
SingleResult power_by_logarithm(Single x, Single y) {
  const SingleResult l = math_reference::math_log(single_abs(x));
  const SingleResult r = math_reference::math_exp(single_mul(y, l.value).value);
  if (!power_set::power_is_negative(x, y)) return r;
  return {single_negate(r.value), r.status};
}

DoubleResult power_by_logarithm(Double x, Double y) {
  const DoubleResult l = math_reference::math_log(double_abs(x));
  const DoubleResult r = math_reference::math_exp(double_mul(y, l.value).value);
  if (!power_set::power_is_negative(x, y)) return r;
  return {double_negate(r.value), r.status};
}

template <class T>
Res<T> power_of(T x, T y) {
  Res<T> r;
  if constexpr (sizeof(T) == sizeof(Single)) {
    r = power_set::single_power(x, y);
  } else {
    r = power_set::double_power(x, y);
  }
  if (r.status != NumStatus::NeedsExpLog) return r;
  return power_by_logarithm(x, y);
}

bool use_double(bool double_precision_math, ValueType a, ValueType b = ValueType::Integer) {
  return double_precision_math && (a == ValueType::Double || b == ValueType::Double);
}

}  // namespace

NumResult math_function(MathFunction f, const Number& x, bool double_precision_math) {
  if (x.type == ValueType::String) return {x, NumStatus::TypeMismatch};
  if (use_double(double_precision_math, x.type)) {
    const DoubleResult r = apply(f, x.d);
    return {Number::dbl(r.value), r.status};
  }
  Tracker tr;
  const Single r = tr(apply(f, tr(to_single(x))));
  return {Number::single(r), tr.status};
}

NumResult num_power(const Number& base, const Number& exponent, bool double_precision_math) {
  if (base.type == ValueType::String || exponent.type == ValueType::String) {
    return {base, NumStatus::TypeMismatch};
  }
  Tracker tr;
  if (use_double(double_precision_math, base.type, exponent.type)) {
    const Double x = tr(to_double(base)), y = tr(to_double(exponent));
    return {Number::dbl(tr(power_of(x, y))), tr.status};
  }
  const Single x = tr(to_single(base)), y = tr(to_single(exponent));
  return {Number::single(tr(power_of(x, y))), tr.status};
}

}  // namespace tarvic::math_reference
