// Integer + - * \ MOD and negation, with the promotion to single where a result leaves 16 bits.
#include "values/arith_integer.h"

#include "values/arith_single.h"
#include "values/number_convert.h"

namespace tarvic {
namespace {

// Works each operation out in int, which is wide enough for the exact result of two 16-bit
// operands, and keeps it as an Integer when fits allows. A sum, difference or product outside that
// range is computed again from the operands in single precision, so 30000 + 10000 gives single
// 40000.
bool fits(int v) {
  return v >= -32768 && v <= 32767;
}

NumResult single_number(SingleResult r) {
  return {Number::single(r.value), r.status};
}

}  // namespace

NumResult int_add(int16_t a, int16_t b) {
  const int sum = a + b;
  if (fits(sum)) return {Number::integer(static_cast<int16_t>(sum))};
  return single_number(single_add(int_to_single(a), int_to_single(b)));
}

NumResult int_sub(int16_t a, int16_t b) {
  // Without this case 0 - (-32768) would come out as single 32768; here it fails with the status
  // of single_to_int. For a = -1 the sum 32767 converts back.
  if (b == -32768) {
    // Done as a + 32768 in single precision and brought back with to_int.
    const SingleResult sum = single_add(int_to_single(a), int_to_single_wide(32768));
    const IntResult back = single_to_int(sum.value);
    if (back.status != NumStatus::Ok) return {Number{}, back.status};
    return {Number::integer(back.value)};
  }
  const int diff = a - b;
  if (fits(diff)) return {Number::integer(static_cast<int16_t>(diff))};
  return single_number(single_sub(int_to_single(a), int_to_single(b)));
}

NumResult int_mul(int16_t a, int16_t b) {
  const int product = a * b;
  if (fits(product)) return {Number::integer(static_cast<int16_t>(product))};
  return single_number(single_mul(int_to_single(a), int_to_single(b)));
}

SingleResult int_divide(int16_t a, int16_t b) {
  return single_div(int_to_single(a), int_to_single(b));
}

NumResult int_div(int16_t a, int16_t b) {
  if (b == 0) return {Number::single(single_largest(a < 0)), NumStatus::DivisionByZero};
  const int q = a / b;
  if (!fits(q)) return {Number::single(int_to_single_wide(q))};
  return {Number::integer(static_cast<int16_t>(q))};
}

NumResult int_mod(int16_t a, int16_t b) {
  if (b == 0) return {Number::single(single_largest(a < 0)), NumStatus::DivisionByZero};
  // C++ remainder follows the dividend: -7 MOD 3 is -1.
  return {Number::integer(static_cast<int16_t>(a % b))};
}

Number int_negate(int16_t a) {
  if (a == -32768) return Number::single(int_to_single_wide(32768));
  return Number::integer(static_cast<int16_t>(-a));
}

}  // namespace tarvic
