// Numbers to text: free format (PRINT, STR$, WRITE), the PRINT USING field, HEX$ and OCT$.
// Floating values are first brought to 7 (single) or 16 (double) significant decimal digits by
// one scaling with the table of powers of ten, done in double precision; the texts are cut
// from that digit string.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "values/arith_double.h"
#include "values/arith_single.h"
#include "values/number_convert.h"
#include "values/number_pow10.h"
#include "values/number_text.h"

namespace tarvic {
namespace {

// value = digits * 10^exponent, with exactly `precision` digits (or "0" for zero).
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

Double times_power_of_ten(Double x, int k) {
  if (k > kMaxPowerOfTen) {
    x = double_mul(x, kPowersOfTen[kMaxPowerOfTen]).value;
    k -= kMaxPowerOfTen;
  }
  if (k >= 0) return double_mul(x, kPowersOfTen[k]).value;
  return double_div(x, kPowersOfTen[-k]).value;
}

// Rounds a positive double below 2^63 to an integer: add one half, truncate.
uint64_t round_half_up(Double x) {
  const unsigned e = exponent(x);
  if (e < 128) return 0;
  if (e >= 184) return mantissa(x);  // not reached: the scaled value is below 10^16 < 2^54
  const unsigned shift = 184 - e;
  return (mantissa(x) + (uint64_t{1} << (shift - 1))) >> shift;
}

DecimalDigits decimal_digits(Double magnitude, int precision) {
  if (is_zero(magnitude)) return {"0", 0};
  // A first estimate of the decimal exponent from the binary one (log10 2 ~ 78913 / 2^18),
  // corrected until the scaled value has exactly `precision` integer digits.
  const int binary = static_cast<int>(exponent(magnitude)) - 129;
  int k = (precision - 1) - ((binary * 78913) >> 18);
  Double scaled = times_power_of_ten(magnitude, k);
  for (int tries = 0; tries < 3; ++tries) {
    if (double_compare(scaled, kPowersOfTen[precision - 1]) < 0) {
      ++k;
    } else if (double_compare(scaled, kPowersOfTen[precision]) >= 0) {
      --k;
    } else {
      break;
    }
    scaled = times_power_of_ten(magnitude, k);
  }
  uint64_t d = round_half_up(scaled);
  // 9999999.5 and the like carry into an eighth digit: keep seven, one power higher.
  uint64_t limit = 1;
  for (int i = 0; i < precision; ++i) limit *= 10;
  if (d >= limit) {
    d /= 10;
    --k;
  }
  return {std::to_string(d), -k};
}

int precision_of(ValueType t) {
  return t == ValueType::Double ? 16 : 7;
}

Double magnitude_of(const Number& n) {
  return n.type == ValueType::Double ? double_abs(n.d) : single_to_double(single_abs(n.s));
}

std::string two_digit_exponent(char letter, int x) {
  std::string out(1, letter);
  out += x < 0 ? '-' : '+';
  x = std::abs(x);
  out += static_cast<char>('0' + x / 10 % 10);
  out += static_cast<char>('0' + x % 10);
  return out;
}

char exponent_letter(const Number& n) {
  return n.type == ValueType::Double ? 'D' : 'E';
}

// Keeps the first `count` digits, rounding half up on the next one; a carry that lengthens the
// string is reported through `carried`.
std::string round_digits(const std::string& digits, int count, bool& carried) {
  carried = false;
  if (count >= static_cast<int>(digits.size())) return digits;
  if (count < 0) return "";
  std::string kept = digits.substr(0, static_cast<size_t>(count));
  if (digits[static_cast<size_t>(count)] >= '5') {
    int i = count - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++kept[static_cast<size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      carried = true;
    }
  }
  return kept;
}

std::string strip_leading_zeros(std::string s) {
  const size_t first = s.find_first_not_of('0');
  return first == std::string::npos ? "" : s.substr(first);
}

// Concatenation through one buffer (string literal + std::string trips a false -Wrestrict in
// some compilers).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

}  // namespace

std::string format_free(const Number& n) {
  if (n.type == ValueType::Integer) {
    const int v = n.i;
    return join({v < 0 ? "-" : " ", std::to_string(v < 0 ? -v : v)});
  }
  const std::string_view sign = num_sign(n) < 0 ? "-" : " ";
  if (num_sign(n) == 0) return " 0";
  const int precision = precision_of(n.type);
  const DecimalDigits dd = decimal_digits(magnitude_of(n), precision);
  const int e = dd.exponent;
  const std::string digits = dd.digits.substr(0, dd.digits.find_last_not_of('0') + 1);
  const int after_point = std::max(0, -e - (precision - static_cast<int>(digits.size())));
  if (e > 0 || after_point > precision) {
    const std::string_view rest = std::string_view(digits).substr(1);
    return join({sign, std::string_view(digits).substr(0, 1), rest.empty() ? "" : ".", rest,
                 two_digit_exponent(exponent_letter(n), e + precision - 1)});
  }
  const int integer_digits = precision + e;  // digits before the point
  if (integer_digits >= static_cast<int>(digits.size())) {
    return join({sign, std::string_view(dd.digits).substr(0, static_cast<size_t>(integer_digits))});
  }
  if (integer_digits > 0) {
    const std::string_view d = digits;
    return join({sign, d.substr(0, static_cast<size_t>(integer_digits)), ".",
                 d.substr(static_cast<size_t>(integer_digits))});
  }
  return join({sign, ".", std::string(static_cast<size_t>(-integer_digits), '0'), digits});
}

std::string format_field(const Number& n, const UsingField& field, char currency) {
  const bool negative = num_sign(n) < 0;
  const bool trailing_sign = field.flags & kUsingTrailingSign;
  const char sign = negative ? '-' : (field.flags & kUsingPlusSign) ? '+' : ' ';
  const char fill = (field.flags & kUsingAsteriskFill) ? '*' : ' ';
  const int before = field.before;
  const int fraction = field.after ? field.after - 1 : 0;
  std::string integer_part;  // digits before the point, no leading zeros
  std::string tail;          // the point, the fraction digits and any exponent

  if (field.flags & kUsingExponent) {
    const Number x = n.type == ValueType::Integer ? Number::single(int_to_single(n.i)) : n;
    const int precision = precision_of(x.type);
    int shown = std::max(0, before - (trailing_sign ? 0 : 1));  // integer digits
    if (shown + fraction == 0) shown = 1;
    const int significant = shown + fraction;
    std::string digits;
    int power = 0;
    if (num_sign(x) == 0) {
      digits.assign(static_cast<size_t>(significant), '0');
    } else {
      const DecimalDigits dd = decimal_digits(magnitude_of(x), precision);
      bool carried;
      digits = round_digits(dd.digits, significant, carried);
      if (carried) digits.pop_back();
      digits.resize(static_cast<size_t>(significant), '0');
      power = dd.exponent + precision - shown + (carried ? 1 : 0);
    }
    integer_part = digits.substr(0, static_cast<size_t>(shown));
    if (field.after)
      tail = join({".", std::string_view(digits).substr(static_cast<size_t>(shown))});
    tail += two_digit_exponent(exponent_letter(x), power);
  } else {
    std::string digits;  // the value as digits with `fraction` of them after the point
    if (n.type == ValueType::Integer) {
      const int v = n.i;
      digits = std::to_string(v < 0 ? -v : v) + std::string(static_cast<size_t>(fraction), '0');
    } else {
      if (double_compare(magnitude_of(n), kPowersOfTen[16]) >= 0)
        return join({"%", format_free(n)});
      const DecimalDigits dd = decimal_digits(magnitude_of(n), precision_of(n.type));
      if (-dd.exponent > fraction) {
        // Divide away the extra digits, rounding half up.
        bool carried;
        const int keep = static_cast<int>(dd.digits.size()) + dd.exponent + fraction;
        digits = round_digits(dd.digits, keep, carried);
        if (digits.empty()) digits = "0";
      } else {
        digits = dd.digits + std::string(static_cast<size_t>(dd.exponent + fraction), '0');
      }
    }
    if (digits.size() < static_cast<size_t>(fraction) + 1) {
      digits.insert(0, static_cast<size_t>(fraction) + 1 - digits.size(), '0');
    }
    integer_part =
        strip_leading_zeros(digits.substr(0, digits.size() - static_cast<size_t>(fraction)));
    if (field.after) {
      tail = join(
          {".", std::string_view(digits).substr(digits.size() - static_cast<size_t>(fraction))});
    }
  }

  if (integer_part.empty()) integer_part.push_back('0');
  if (field.flags & kUsingCommas) {
    for (int i = static_cast<int>(integer_part.size()) - 3; i > 0; i -= 3) {
      integer_part.insert(static_cast<size_t>(i), 1, ',');
    }
  }
  // Before the point: the sign (unless it trails; a blank sign is only fill), the currency
  // character, the digits, right-aligned in `before` positions.
  std::string prefix;
  if (!trailing_sign && sign != ' ') prefix += sign;
  if (field.flags & kUsingCurrency) prefix += currency;
  std::string head = prefix + integer_part;
  if (static_cast<int>(head.size()) > before && integer_part[0] == '0') {
    head = prefix + integer_part.substr(1);
  }
  if (static_cast<int>(head.size()) > before) {
    head.insert(head.begin(), '%');
  } else {
    head.insert(0, static_cast<size_t>(before) - head.size(), fill);
  }
  std::string out = head + tail;
  if (trailing_sign) out += sign;
  return out;
}

std::string format_hex(uint16_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v);
  return out;
}

std::string format_octal(uint16_t v) {
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + (v & 7)));
    v >>= 3;
  } while (v);
  return out;
}

}  // namespace tarvic
