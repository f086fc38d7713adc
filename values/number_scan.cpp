// The number scanner: decimal numbers with fraction, exponent and type suffix, and the &H/&O
// radix constants. The accumulator widens integer -> single -> double as digits demand, and the
// decimal exponent is applied at the end by one multiplication or division with an exact table.
#include <algorithm>

#include "values/arith_double.h"
#include "values/arith_single.h"
#include "values/number_convert.h"
#include "values/number_pow10.h"
#include "values/number_text.h"

namespace tarvic {
namespace {

// Reads text with blanks, tabs and line feeds skipped; everything it skips is consumed.
class Cursor {
 public:
  Cursor(const uint8_t* p, size_t avail) : p_(p), avail_(avail) {}
  // The next significant byte, or -1 at the end.
  int peek() {
    while (pos_ < avail_ && (p_[pos_] == ' ' || p_[pos_] == '\t' || p_[pos_] == '\n')) ++pos_;
    return pos_ < avail_ ? p_[pos_] : -1;
  }
  // The next byte as it stands, blanks included (radix digits are never spread by blanks).
  int peek_raw() const { return pos_ < avail_ ? p_[pos_] : -1; }
  void advance() { ++pos_; }
  size_t pos() const { return pos_; }

 private:
  const uint8_t* p_;
  size_t avail_;
  size_t pos_ = 0;
};

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// The value under construction, with every overflow on the way remembered.
class Accumulator {
 public:
  explicit Accumulator(ScanMode mode) {
    if (mode == ScanMode::Double) value_ = Number::dbl(Double{});
  }

  void add_digit(int d) {
    if (value_.type == ValueType::Integer) {
      if (value_.i < 3277 && value_.i * 10 + d <= 32767) {
        value_.i = static_cast<int16_t>(value_.i * 10 + d);
        return;
      }
      make_single();
    }
    if (value_.type == ValueType::Single) {
      if (single_compare(value_.s, kMillion) < 0) {
        // Below 10^7 every step is exact.
        value_.s =
            single_add(single_mul(value_.s, kTen).value, int_to_single(static_cast<int16_t>(d)))
                .value;
        return;
      }
      make_double();
    }
    value_.d = check(double_add(check(double_mul(value_.d, kPowersOfTen[1])),
                                int_to_double(static_cast<int16_t>(d))));
  }

  void make_single() {
    if (value_.type == ValueType::Integer) value_ = Number::single(int_to_single(value_.i));
    if (value_.type == ValueType::Double)
      value_ = Number::single(check(double_to_single(value_.d)));
  }
  void make_double() { value_ = Number::dbl(to_double(value_).value); }
  void at_least_single() {
    if (value_.type == ValueType::Integer) make_single();
  }

  // value * 10^k, computed in double and brought back to single when it was one.
  void scale(int k) {
    if (k == 0 || num_sign(value_) == 0) return;
    const bool single = value_.type == ValueType::Single;
    Double d = to_double(value_).value;
    if (k > kMaxPowerOfTen) {
      d = check(DoubleResult{double_largest(false), NumStatus::Overflow});
    } else if (k > 0) {
      d = check(double_mul(d, kPowersOfTen[k]));
    } else if (k >= -kMaxPowerOfTen) {
      d = check(double_div(d, kPowersOfTen[-k]));
    } else if (k >= -2 * kMaxPowerOfTen) {
      d = check(double_div(d, kPowersOfTen[kMaxPowerOfTen]));
      d = check(double_div(d, kPowersOfTen[-k - kMaxPowerOfTen]));
    } else {
      d = Double{};
    }
    value_ = single ? Number::single(check(double_to_single(d))) : Number::dbl(d);
  }

  void negate() {
    value_ = num_negate(value_);
    if (value_.type == ValueType::Single && value_.s == kMinus32768)
      value_ = Number::integer(-32768);
  }

  const Number& value() const { return value_; }
  bool overflow() const { return overflow_; }

 private:
  static constexpr Single kTen{0x84200000u}, kMillion{0x94742400u}, kMinus32768{0x90800000u};

  template <class T>
  T check(Res<T> r) {
    if (r.status != NumStatus::Ok) overflow_ = true;
    return r.value;
  }

  Number value_ = Number::integer(0);
  bool overflow_ = false;
};

// The exponent after E or D: optional sign, digits; from 3276 on any digit makes it 32767.
int scan_exponent(Cursor& in) {
  bool negative = false;
  int c = in.peek();
  if (c == '-' || c == '+') {
    negative = c == '-';
    in.advance();
  }
  int e = 0;
  while (is_digit(c = in.peek())) {
    e = e >= 3276 ? 32767 : e * 10 + (c - '0');
    in.advance();
  }
  return negative ? -e : e;
}

ScanResult scan_radix(Cursor& in) {
  ScanResult r;
  r.radix = true;
  in.advance();  // the '&'
  // Blank skipping belongs to decimal numbers: after & only the radix's own digits are read.
  int c = in.peek_raw();
  uint16_t v = 0;
  if (c == 'H' || c == 'h') {
    in.advance();
    int digits = 0;
    for (;;) {
      c = in.peek_raw();
      int d;
      if (is_digit(c))
        d = c - '0';
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else
        break;
      if (++digits > 4) {
        r.overflow = true;
        break;
      }
      v = static_cast<uint16_t>(v << 4 | d);
      in.advance();
    }
  } else {
    if (c == 'O' || c == 'o') in.advance();
    while (is_digit(c = in.peek_raw())) {
      if (c >= '8') {
        r.bad_octal = true;
        break;
      }
      if (v & 0xE000) {
        r.overflow = true;
        break;
      }
      v = static_cast<uint16_t>(v << 3 | (c - '0'));
      in.advance();
    }
  }
  r.value = Number::integer(static_cast<int16_t>(v));
  r.length = in.pos();
  return r;
}

bool ends_exponent_letter(Cursor probe) {
  // E before L or Q is the start of ELSE or EQV, not an exponent.
  probe.advance();
  const int next = probe.peek();
  return next == 'L' || next == 'l' || next == 'Q' || next == 'q';
}

}  // namespace

ScanResult scan_radix_constant(const uint8_t* p, size_t avail) {
  Cursor in(p, avail);
  if (in.peek() != '&') return ScanResult{};
  return scan_radix(in);
}

ScanResult scan_number(const uint8_t* p, size_t avail, ScanMode mode) {
  Cursor in(p, avail);
  int c = in.peek();
  if (c == '&') return scan_radix(in);
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    in.advance();
  }
  Accumulator acc(mode);
  bool point = false;
  int fraction_digits = 0, exponent = 0;
  for (;;) {
    c = in.peek();
    if (is_digit(c)) {
      acc.add_digit(c - '0');
      fraction_digits += point;
      in.advance();
    } else if (c == '.' && !point) {
      point = true;
      acc.at_least_single();
      in.advance();
    } else if ((c == 'E' || c == 'e') && !ends_exponent_letter(in)) {
      in.advance();
      acc.at_least_single();
      exponent = scan_exponent(in);
      break;
    } else if (c == 'D' || c == 'd') {
      in.advance();
      acc.make_double();
      exponent = scan_exponent(in);
      break;
    } else {
      break;
    }
  }
  switch (in.peek()) {
    case '%':
      in.advance();
      break;
    case '!':
      in.advance();
      acc.make_single();
      break;
    case '#':
      in.advance();
      acc.make_double();
      break;
    default:
      break;
  }
  acc.scale(exponent - fraction_digits);
  if (negative) acc.negate();
  in.peek();  // blanks after the number are consumed too
  ScanResult r;
  r.value = acc.value();
  r.overflow = acc.overflow();
  r.length = in.pos();
  return r;
}

}  // namespace tarvic
