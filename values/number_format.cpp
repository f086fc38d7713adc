// Numbers to text: free format (PRINT, STR$, WRITE), the PRINT USING field, HEX$ and OCT$.
// Floating values are first brought to 7 (single) or 16 (double) significant decimal digits by
// one scaling with the table of powers of ten, done in double precision; the texts are cut
// from that digit string.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "values/arith_double.h"
#include "values/arith_single.h"
#include "values/number_convert.h"
#include "values/number_digits.h"
#include "values/number_pow10.h"
#include "values/number_text.h"

namespace tarvic {
namespace {

DecimalDigits make_digits(uint64_t d, int exponent) {
  DecimalDigits dd;
  dd.length =
      static_cast<uint8_t>(std::to_chars(dd.text, dd.text + sizeof dd.text, d).ptr - dd.text);
  dd.exponent = exponent;
  return dd;
}

// Two digits at a time: "00" .. "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// make_digits for a single's seven digits (10^6 <= d < 10^7), the common case.
DecimalDigits make_seven_digits(uint32_t d, int exponent) {
  DecimalDigits dd;
  for (int at = 5; at >= 1; at -= 2, d /= 100)
    std::memcpy(dd.text + at, &kDigitPairs[d % 100 * 2], 2);
  dd.text[0] = static_cast<char>('0' + d);
  dd.length = 7;
  dd.exponent = exponent;
  return dd;
}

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

}  // namespace

DecimalDigits decimal_digits_general(Double magnitude, int precision) {
  if (is_zero(magnitude)) return make_digits(0, 0);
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
  return make_digits(d, -k);
}

namespace {

// 5^0 .. 5^14: 10^k = 5^k * 2^k, and these 10^k are exact powers of the table.
constexpr std::array<uint64_t, 15> kPowersOfFive = [] {
  std::array<uint64_t, 15> t{};
  uint64_t p = 1;
  for (auto& v : t) {
    v = p;
    p *= 5;
  }
  return t;
}();

// decimal_digits_general's steps for a single (held in a double, its low 32 bits zero), taken
// where each of them is exact: the scale 10^k has k >= 0 and the product of the 24-bit
// mantissa with 5^k fits in a double's 56 bits, so double_mul rounds nothing and the scaled
// value is P * 2^sh exactly; the comparisons and the rounding are then done on integers. False
// where a step would round (values of 10^7 and more, or below about 10^-7): the general path.
bool exact_single_digits(Double magnitude, DecimalDigits& out) {
  using u128 = unsigned __int128;
  const int e = static_cast<int>(exponent(magnitude));
  const uint64_t m = mantissa(magnitude) >> 32;  // the single's 24 bits
  const int binary = e - 129;
  int k = 6 - ((binary * 78913) >> 18);
  uint64_t product = 0;
  int sh = 0;  // scaled = product * 2^sh
  auto scale = [&](int power) {
    // 5^15 * 2^24 is past 2^56 already (and past 2^64 further on): no exact product.
    if (power < 0 || power > 14) return false;
    product = m * kPowersOfFive[static_cast<size_t>(power)];
    if (product >> 56) return false;
    sh = e - 152 + power;
    return true;
  };
  // The sign of scaled - t, exactly.
  auto compare = [&](uint64_t t) {
    const u128 a = sh >= 0 ? u128{product} << sh : u128{product};
    const u128 b = sh >= 0 ? u128{t} : u128{t} << -sh;
    return a < b ? -1 : a > b ? 1 : 0;
  };
  if (!scale(k)) return false;
  for (int tries = 0; tries < 3; ++tries) {
    if (compare(1000000) < 0) {
      ++k;
    } else if (compare(10000000) >= 0) {
      --k;
    } else {
      break;
    }
    if (!scale(k)) return false;
  }
  // Half up, as round_half_up does on the same exact value (never above 2^55 here).
  if (sh > 0) return false;
  uint64_t d = 0;  // below one half when 2^-sh is 2^57 or more: product < 2^56
  if (sh == 0) {
    d = product;
  } else if (-sh < 57) {
    d = (product + (uint64_t{1} << (-sh - 1))) >> -sh;
  }
  if (d >= 10000000) {
    d /= 10;
    --k;
  }
  out = d >= 1000000 && d < 10000000 ? make_seven_digits(static_cast<uint32_t>(d), -k)
                                     : make_digits(d, -k);
  return true;
}

}  // namespace

// The digits of a positive value: singles through the exact integer steps where they apply.
DecimalDigits decimal_digits(Double magnitude, int precision) {
  DecimalDigits dd;
  if (precision == 7 && !is_zero(magnitude) && exact_single_digits(magnitude, dd)) return dd;
  return decimal_digits_general(magnitude, precision);
}

namespace {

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

// A digit string on the stack: a field has at most 255 positions on either side of the point.
struct Digits {
  static constexpr int kCapacity = 768;
  char c[kCapacity];
  int length = 0;
  std::string_view view() const { return {c, static_cast<size_t>(length)}; }
  void append(std::string_view s) {
    std::memcpy(c + length, s.data(), s.size());
    length += static_cast<int>(s.size());
  }
  void append(int n, char ch) {
    std::memset(c + length, ch, static_cast<size_t>(n));
    length += n;
  }
  void prepend(int n, char ch) {
    std::memmove(c + n, c, static_cast<size_t>(length));
    std::memset(c, ch, static_cast<size_t>(n));
    length += n;
  }
};

// The first `count` digits into `out`, rounding half up on the next one; a carry that lengthens
// the string is reported through `carried`.
void round_digits(std::string_view digits, int count, bool& carried, Digits& out) {
  carried = false;
  out.length = 0;
  if (count >= static_cast<int>(digits.size())) return out.append(digits);
  if (count < 0) return;
  out.append(digits.substr(0, static_cast<size_t>(count)));
  if (digits[static_cast<size_t>(count)] >= '5') {
    int i = count - 1;
    while (i >= 0 && out.c[i] == '9') out.c[i--] = '0';
    if (i >= 0) {
      ++out.c[i];
    } else {
      out.prepend(1, '1');
      carried = true;
    }
  }
}

std::string_view strip_leading_zeros(std::string_view s) {
  const size_t first = s.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

// Concatenation through one buffer (string literal + std::string trips a false -Wrestrict in
// some compilers).
// The free-format texts are short (at most a sign, 16 digits, a point, 16 zeros or an exponent):
// they are put together on the stack and made a string once.
std::string join(std::initializer_list<std::string_view> parts) {
  char text[64];
  size_t length = 0;
  for (std::string_view p : parts) {
    if (length + p.size() > sizeof text) {
      std::string out;
      for (std::string_view q : parts) out += q;
      return out;
    }
    std::memcpy(text + length, p.data(), p.size());
    length += p.size();
  }
  return std::string(text, length);
}

}  // namespace

std::string format_free(const Number& n) {
  if (n.type == ValueType::Integer) {
    const int v = n.i;
    char digits[8];
    const char* end = std::to_chars(digits, digits + sizeof digits, v < 0 ? -v : v).ptr;
    return join({v < 0 ? "-" : " ", std::string_view(digits, static_cast<size_t>(end - digits))});
  }
  const std::string_view sign = num_sign(n) < 0 ? "-" : " ";
  if (num_sign(n) == 0) return " 0";
  const int precision = precision_of(n.type);
  const DecimalDigits dd = decimal_digits(magnitude_of(n), precision);
  const int e = dd.exponent;
  const std::string_view all = dd.digits();
  const std::string_view digits = all.substr(0, all.find_last_not_of('0') + 1);
  const int after_point = std::max(0, -e - (precision - static_cast<int>(digits.size())));
  if (e > 0 || after_point > precision) {
    const std::string_view rest = digits.substr(1);
    return join({sign, digits.substr(0, 1), rest.empty() ? "" : ".", rest,
                 two_digit_exponent(exponent_letter(n), e + precision - 1)});
  }
  const int integer_digits = precision + e;  // digits before the point
  if (integer_digits >= static_cast<int>(digits.size())) {
    return join({sign, all.substr(0, static_cast<size_t>(integer_digits))});
  }
  if (integer_digits > 0) {
    const std::string_view d = digits;
    return join({sign, d.substr(0, static_cast<size_t>(integer_digits)), ".",
                 d.substr(static_cast<size_t>(integer_digits))});
  }
  return join({sign, ".", std::string(static_cast<size_t>(-integer_digits), '0'), digits});
}

size_t format_field_to(const Number& n, const UsingField& field, char currency, char* out) {
  const bool negative = num_sign(n) < 0;
  const bool trailing_sign = field.flags & kUsingTrailingSign;
  const char sign = negative ? '-' : (field.flags & kUsingPlusSign) ? '+' : ' ';
  const char fill = (field.flags & kUsingAsteriskFill) ? '*' : ' ';
  const int before = field.before;
  const int fraction = field.after ? field.after - 1 : 0;
  Digits digits;                  // the digits the parts below are cut from
  std::string_view integer_part;  // digits before the point, no leading zeros
  std::string_view fraction_part;
  char exponent[4] = {};  // the letter, the sign and two digits
  bool has_exponent = false;

  if (field.flags & kUsingExponent) {
    const Number x = n.type == ValueType::Integer ? Number::single(int_to_single(n.i)) : n;
    const int precision = precision_of(x.type);
    int shown = std::max(0, before - (trailing_sign ? 0 : 1));  // integer digits
    if (shown + fraction == 0) shown = 1;
    const int significant = shown + fraction;
    int power = 0;
    if (num_sign(x) == 0) {
      digits.append(significant, '0');
    } else {
      const DecimalDigits dd = decimal_digits(magnitude_of(x), precision);
      bool carried;
      round_digits(dd.digits(), significant, carried, digits);
      if (carried) --digits.length;
      if (digits.length < significant) {
        digits.append(significant - digits.length, '0');
      } else {
        digits.length = significant;
      }
      power = dd.exponent + precision - shown + (carried ? 1 : 0);
    }
    integer_part = digits.view().substr(0, static_cast<size_t>(shown));
    if (field.after) fraction_part = digits.view().substr(static_cast<size_t>(shown));
    const int magnitude = std::abs(power);
    exponent[0] = exponent_letter(x);
    exponent[1] = power < 0 ? '-' : '+';
    exponent[2] = static_cast<char>('0' + magnitude / 10 % 10);
    exponent[3] = static_cast<char>('0' + magnitude % 10);
    has_exponent = true;
  } else {
    // The value as digits with `fraction` of them after the point.
    if (n.type == ValueType::Integer) {
      const int v = n.i;
      char text[8];
      digits.append(std::string_view(
          text,
          static_cast<size_t>(std::to_chars(text, text + sizeof text, v < 0 ? -v : v).ptr - text)));
      digits.append(fraction, '0');
    } else {
      if (double_compare(magnitude_of(n), kPowersOfTen[16]) >= 0) {
        const std::string free = format_free(n);
        out[0] = '%';
        std::memcpy(out + 1, free.data(), free.size());
        return free.size() + 1;
      }
      const DecimalDigits dd = decimal_digits(magnitude_of(n), precision_of(n.type));
      if (-dd.exponent > fraction) {
        // Divide away the extra digits, rounding half up.
        bool carried;
        const int keep = static_cast<int>(dd.length) + dd.exponent + fraction;
        round_digits(dd.digits(), keep, carried, digits);
        if (digits.length == 0) digits.append("0");
      } else {
        digits.append(dd.digits());
        digits.append(dd.exponent + fraction, '0');
      }
    }
    if (digits.length < fraction + 1) digits.prepend(fraction + 1 - digits.length, '0');
    const std::string_view all = digits.view();
    integer_part = strip_leading_zeros(all.substr(0, all.size() - static_cast<size_t>(fraction)));
    if (field.after) fraction_part = all.substr(all.size() - static_cast<size_t>(fraction));
  }

  if (integer_part.empty()) integer_part = "0";
  char grouped[Digits::kCapacity + Digits::kCapacity / 3];
  if (field.flags & kUsingCommas) {
    // A comma before every third digit from the right (never before the first).
    size_t length = 0;
    for (size_t k = 0; k < integer_part.size(); ++k) {
      if (k > 0 && (integer_part.size() - k) % 3 == 0) grouped[length++] = ',';
      grouped[length++] = integer_part[k];
    }
    integer_part = std::string_view(grouped, length);
  }
  // Before the point: the sign (unless it trails; a blank sign is only fill), the currency
  // character, the digits, right-aligned in `before` positions.
  char prefix[2];
  size_t prefix_length = 0;
  if (!trailing_sign && sign != ' ') prefix[prefix_length++] = sign;
  if (field.flags & kUsingCurrency) prefix[prefix_length++] = currency;
  if (static_cast<int>(prefix_length + integer_part.size()) > before && integer_part[0] == '0') {
    integer_part.remove_prefix(1);
  }
  const size_t head = prefix_length + integer_part.size();
  // At most "%", the sign and currency, 255 digits with their commas, the point, 254 digits,
  // the exponent and a trailing sign (kFieldTextCapacity).
  static_assert(kFieldTextCapacity >=
                1 + 2 + Digits::kCapacity + Digits::kCapacity / 3 + 1 + Digits::kCapacity + 5);
  char* const text = out;
  size_t length = 0;
  auto put = [&](std::string_view piece) {
    std::memcpy(text + length, piece.data(), piece.size());
    length += piece.size();
  };
  if (static_cast<int>(head) > before) {
    text[length++] = '%';
  } else {
    std::memset(text, fill, static_cast<size_t>(before) - head);
    length = static_cast<size_t>(before) - head;
  }
  put(std::string_view(prefix, prefix_length));
  put(integer_part);
  if (field.after) {
    text[length++] = '.';
    put(fraction_part);
  }
  if (has_exponent) put(std::string_view(exponent, sizeof exponent));
  if (trailing_sign) text[length++] = sign;
  return length;
}

std::string format_field(const Number& n, const UsingField& field, char currency) {
  char text[kFieldTextCapacity];
  return std::string(text, format_field_to(n, field, currency, text));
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
