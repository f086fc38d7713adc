// SQR SIN COS TAN ATN LOG EXP in single precision. The tables hold the stored bytes of the
// coefficients (the decimal values beside them are those bytes printed to eight digits), and
// every step rounds as the single arithmetic does; the angle reduction rounds as double steps do
// (math_reduce.h). The polynomial steps run on the host's binary32 over the ranges where that is
// proven to give the same bits (math_poly.h).
#include <array>
#include <bit>
#include <cmath>

#include "values/arith_single.h"
#include "values/math.h"
#include "values/math_poly.h"
#include "values/math_reduce.h"
#include "values/number_convert.h"

namespace tarvic {
namespace {

using math_detail::below_power_of_two;
using math_detail::horner;
using math_detail::horner_odd;
using math_detail::host_horner;
using math_detail::host_of;
using math_detail::host_table;
using math_detail::SingleOps;
using math_detail::Tracker;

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

constexpr auto kHostSin = host_table(kSinTable);
constexpr auto kHostLogP = host_table(kLogP);
constexpr auto kHostLogQ = host_table(kLogQ);
constexpr auto kHostExp2 = host_table(kExp2Table);

// The binary32 result back in the stored format, where it is a normal number of our range.
bool from_host_float(float f, Single& out) {
  return single_detail::from_host(f, out);
}

// s * P(s^2) on the stored-format steps, where the host's binary32 is not proven.
[[gnu::noinline, gnu::cold]] Single exact_sine_polynomial(Single s) {
  Tracker tr;
  return horner_odd<SingleOps>(kSinTable, s, tr);
}

// Proven on binary32 for s of exponent 116..127 (2^-13 <= s <= 0.25), all of which SIN and COS
// may hand it.
[[gnu::always_inline]] inline Single fast_sine_polynomial(Single s) {
  Single out;
  if (exponent(s) >= 116 && exponent(s) <= 127) {
    const float h = host_of(s);
    if (from_host_float(host_horner(kHostSin, h * h) * h, out)) return out;
  }
  return exact_sine_polynomial(s);
}

// The sine of a quadrant position: steps shared by SIN and COS.
[[gnu::always_inline]] inline SingleResult sine_of_quarter(const math_detail::QuarterTurn& q,
                                                           bool negate) {
  const Single s = math_detail::quarter_of_single(q.r);
  Single v = below_power_of_two(s, 13) ? single_mul(s, kTwoPi).value : fast_sine_polynomial(s);
  if (q.quadrant >= 2) negate = !negate;
  return {negate ? single_negate(v) : v};
}

// sine_of_quarter for the quarter as the host's binary32 (single_host_quarter): the same steps
// on the single of that value, which it is exactly.
[[gnu::always_inline]] inline SingleResult sine_of_host_quarter(const math_detail::HostQuarter& q,
                                                                bool negate) {
  const uint32_t host_bits = std::bit_cast<uint32_t>(q.s);
  if (host_bits == 0) return {};  // 0 * 2 pi, of either sign
  Single v;
  const uint32_t host_exponent = host_bits >> 23;  // ours less 2
  if (host_exponent >= 114) {  // 2^-13 and more: the polynomial's binary32 range
    const float h = q.s;
    if (!from_host_float(host_horner(kHostSin, h * h) * h, v)) {
      from_host_float(q.s, v);
      v = exact_sine_polynomial(v);
    }
  } else {
    from_host_float(q.s, v);
    v = single_mul(v, kTwoPi).value;
  }
  if (q.quadrant >= 2) negate = !negate;
  return {negate ? single_negate(v) : v};
}

// 0.1mmm... as a 25-bit root of the mantissa (shifted right once for an odd exponent), rounded
// by that 25th bit. The root is floor(sqrt(n)): n is below 2^50, so the host's square root of it
// (exact in a double, correctly rounded) is off by at most one, which the integer check mends.
[[gnu::noinline, gnu::cold]] SingleResult square_root(Single x) {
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

// The 25-bit root rounded by its last bit is the exact root of the 24-bit mantissa (scaled to
// an even exponent) rounded to nearest; no such root lies exactly halfway, so it is also the
// host's correctly rounded square root wherever the argument is a normal binary32.
SingleResult math_sqr(Single x) {
  if (is_zero(x)) return {};
  if (is_negative(x)) return {Single{}, NumStatus::IllegalFunctionCall};
  Single out;
  if (exponent(x) >= single_detail::kLowestHostExponent &&
      from_host_float(std::sqrt(single_detail::to_host(x)), out)) {
    return {out};
  }
  return square_root(x);
}

// The angle's turns come from the single itself (math_reduce.h): the same bits as the double
// reduction of its value, on a narrower product.
namespace {

// The general steps, for angles whose fraction of a turn is too wide or too narrow for the
// common case: below a turn or so, and from 2^50 or so up.
[[gnu::noinline]] SingleResult general_sine(Single x) {
  using namespace math_detail;
  return sine_of_quarter(quarter_turn(single_turns_of(single_abs(x))), is_negative(x));
}
[[gnu::noinline]] SingleResult general_cosine(Single x) {
  using namespace math_detail;
  return sine_of_quarter(cosine_turn(single_turns_of(single_abs(x))), false);
}

}  // namespace

SingleResult math_sin(Single x) {
  if (below_power_of_two(x, 10)) return {x};
  math_detail::HostQuarter q;
  if (math_detail::single_host_quarter(single_abs(x), false, q))
    return sine_of_host_quarter(q, is_negative(x));
  return general_sine(x);
}

SingleResult math_cos(Single x) {
  math_detail::HostQuarter q;
  if (math_detail::single_host_quarter(single_abs(x), true, q))
    return sine_of_host_quarter(q, false);
  return general_cosine(x);
}

// SIN / COS; neither can fail, the division can. The general steps reduce the angle once.
SingleResult math_tan(Single x) {
  using namespace math_detail;
  const Single a = single_abs(x);
  HostQuarter sine, cosine;
  if (!below_power_of_two(x, 10) && single_host_quarter(a, false, sine) &&
      single_host_quarter(a, true, cosine)) {
    return single_div(sine_of_host_quarter(sine, is_negative(x)).value,
                      sine_of_host_quarter(cosine, false).value);
  }
  const Fixed t = single_turns_of(a);
  const Single s =
      below_power_of_two(x, 10) ? x : sine_of_quarter(quarter_turn(t), is_negative(x)).value;
  return single_div(s, sine_of_quarter(cosine_turn(t), false).value);
}

namespace {

// a + b as the single addition gives it, for normal binary32 operands whose sum is normal: the
// host's sum, except that an operand 25 or more binary places below the other is dropped.
float add_as_single(float a, float b) {
  const auto ea = static_cast<int>(std::bit_cast<uint32_t>(a) >> 23 & 0xFF);
  const auto eb = static_cast<int>(std::bit_cast<uint32_t>(b) >> 23 & 0xFF);
  if (ea - eb >= static_cast<int>(single_detail::kAlignLimit)) return a;
  if (eb - ea >= static_cast<int>(single_detail::kAlignLimit)) return b;
  return a + b;
}

// ATN on binary32 for 2^-40 <= |x| < 2^39, where every step is a normal binary32 operation
// (the reciprocal is 2^-39 or more, the polynomial's argument squared 2^-80 or more, no sum
// cancels to 0) and the sums drop a far smaller operand as the single addition does. False
// elsewhere, and where the shifted argument comes too close to 0.
bool host_arctangent(Single x, Single& out) {
  static constexpr auto kHostAtn = host_table(kAtnTable);
  const unsigned e = exponent(x);
  if (e < 89 || e > 166) return false;
  float a = host_of(single_abs(x));
  const bool inverted = a >= 1.0f;
  if (inverted) a = 1.0f / a;
  const bool shifted = !(a < host_of(kTan15));
  const float t = shifted ? (host_of(kSqrt3) * a - 1.0f) / (a + host_of(kSqrt3)) : a;
  const float z = t * t;
  if (!(z >= 0x1p-80f)) return false;
  float r = kHostAtn[0];
  for (size_t i = 1; i < kHostAtn.size(); ++i) r = add_as_single(r * z, kHostAtn[i]);
  r *= t;
  if (shifted) r = add_as_single(host_of(kSixthPi), r);
  if (inverted) r = add_as_single(host_of(kHalfPi), -r);
  if (!from_host_float(r, out)) return false;
  if (is_negative(x)) out = single_negate(out);
  return true;
}

}  // namespace

SingleResult math_atn(Single x) {
  Single out;
  if (host_arctangent(x, out)) return {out};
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

namespace {

// P(m) / Q(m) on the stored-format steps.
[[gnu::noinline, gnu::cold]] Single exact_log_ratio(Single m) {
  Tracker tr;
  return tr(single_div(horner<SingleOps>(kLogP, m, tr), horner<SingleOps>(kLogQ, m, tr)));
}

// Proven on binary32 for every m of exponent 128 (0.5 <= m < 1).
[[gnu::always_inline]] inline Single fast_log_ratio(Single m) {
  Single out;
  if (exponent(m) == 128) {
    const float h = host_of(m);
    if (from_host_float(host_horner(kHostLogP, h) / host_horner(kHostLogQ, h), out)) return out;
  }
  return exact_log_ratio(m);
}

[[gnu::noinline, gnu::cold]] Single exact_log_sum(Single ratio, int16_t e) {
  return single_mul(single_add(ratio, int_to_single(e)).value, kLn2).value;
}

}  // namespace

SingleResult math_log(Single x) {
  if (is_zero(x) || is_negative(x)) return {Single{}, NumStatus::IllegalFunctionCall};
  if (x == kSingleOne) return {};
  const Single m = make_single(false, 128, mantissa(x));
  const auto e = static_cast<int16_t>(static_cast<int>(exponent(x)) - 128);
  // The ratio on binary32 (fast_log_ratio) kept as the host's number where it is proven.
  const float h = host_of(m);
  const float ratio_host = host_horner(kHostLogP, h) / host_horner(kHostLogQ, h);
  Single ratio;
  if (!from_host_float(ratio_host, ratio)) return {exact_log_sum(exact_log_ratio(m), e)};
  // (ratio + e) * ln 2 on binary32 where both steps are normal binary32 operations: e's exponent
  // less than 25 above the ratio's (|ratio| < 1 lies below any e but 0), and a normal product.
  const unsigned e_exponent =
      e == 0 ? 0 : 128 + std::bit_width(static_cast<unsigned>(e < 0 ? -e : e));
  Single out;
  if (e_exponent < exponent(ratio) + single_detail::kAlignLimit &&
      from_host_float((ratio_host + static_cast<float>(e)) * host_of(kLn2), out)) {
    return {out};
  }
  return {exact_log_sum(ratio, e)};
}

namespace {

// 2^f on the stored-format steps.
[[gnu::noinline, gnu::cold]] Single exact_exp2(Single f) {
  Tracker tr;
  return horner<SingleOps>(kExp2Table, f, tr);
}

// Proven on binary32 for f of exponent 100..128 (2^-29 <= f < 1); EXP's f is 2^-24 or more
// or 0.
[[gnu::always_inline]] inline Single fast_exp2(Single f) {
  Single out;
  if (exponent(f) >= 100 && exponent(f) <= 128) {
    if (from_host_float(host_horner(kHostExp2, host_of(f)), out)) return out;
  }
  return exact_exp2(f);
}

[[gnu::noinline, gnu::cold]] Single exact_fraction(Single y, int n) {
  return single_sub(y, int_to_single(static_cast<int16_t>(n))).value;
}

}  // namespace

SingleResult math_exp(Single x) {
  // A product too large stands as the largest value, which the range test below judges.
  const Single y = single_mul(x, kLog2E).value;
  if (!below_power_of_two(y, -7)) {
    if (is_negative(x)) return {};
    return {single_largest(false), NumStatus::Overflow};
  }
  if (below_power_of_two(y, 24)) return {kSingleOne};
  // n = INT(y) and f = y - n on binary32: 2^-24 <= |y| < 128, so y is a normal binary32, n
  // fits an int, and y - n is a normal operation (operands under 25 places apart) or exactly 0.
  const float h = host_of(y);
  int n = static_cast<int>(h);
  if (static_cast<float>(n) > h) --n;
  const float f = h - static_cast<float>(n);
  Single fs;
  const bool host_fraction = f != 0.0f && from_host_float(f, fs);
  if (f != 0.0f && !host_fraction) fs = exact_fraction(y, n);
  // 2^f from the host's f where it stands for fs (fast_exp2 of fs, without the round trip).
  Single p;
  if (!(host_fraction && exponent(fs) >= 100 && exponent(fs) <= 128 &&
        from_host_float(host_horner(kHostExp2, f), p))) {
    p = fast_exp2(fs);
  }
  return scale_by_power_of_two(p, n);
}

}  // namespace tarvic

namespace tarvic::math_detail {

Single sine_polynomial(Single s) {
  return fast_sine_polynomial(s);
}

Single log_ratio(Single m) {
  return fast_log_ratio(m);
}

Single exp2_polynomial(Single f) {
  return fast_exp2(f);
}

}  // namespace tarvic::math_detail
