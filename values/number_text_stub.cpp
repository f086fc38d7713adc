// TEMPORARY stand-in for scan_number and format_free, only until the real number conversion
// arrives through main; then this file is deleted. It goes through the host's double, so
// last-digit rounding of long numbers is not exact.
#include <cmath>
#include <cstdio>
#include <string>

#include "values/number_text.h"

namespace tarvic {

namespace {

bool blank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n';
}
uint8_t up(uint8_t c) {
  return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}

// Packs a host double into the value layout: the exponent biased by 128 on top, the sign bit below
// it, then the mantissa without its leading one. For 1.0 as a single, frexp gives 0.5 and e = 1,
// so the exponent field is 129, the mantissa field 0 and the word 0x81000000.
Number from_host(double x, ValueType t) {
  if (x == 0) return t == ValueType::Double ? Number::dbl({}) : Number::single({});
  int e = 0;
  double f = std::frexp(std::fabs(x), &e);  // x = f * 2^e, f in [0.5, 1)
  int bits = t == ValueType::Double ? 56 : 24;
  uint64_t m = static_cast<uint64_t>(std::llround(std::ldexp(f, bits)));
  // Rounding a fraction just under 1 can give 2^bits, one bit too wide; halving it and raising e
  // keeps the value. Only a single gets here, as a host double's 53 bits fit in 56 unrounded.
  if (m >> bits) {
    m >>= 1;
    ++e;
  }
  uint64_t mant = m & ((uint64_t{1} << (bits - 1)) - 1);
  uint64_t sign = x < 0 ? uint64_t{1} << (bits - 1) : 0;
  uint64_t v = (uint64_t(e + 128) << bits) | sign | mant;
  return t == ValueType::Double ? Number::dbl(Double{v})
                                : Number::single(Single{static_cast<uint32_t>(v)});
}

// The inverse of from_host. An exponent field of 0 means zero whatever the other bits hold.
double to_host(const Number& n) {
  if (n.type == ValueType::Integer) return n.i;
  int bits = n.type == ValueType::Double ? 56 : 24;
  uint64_t v = n.type == ValueType::Double ? n.d.bits : n.s.bits;
  int e = static_cast<int>(v >> bits);
  if (e == 0) return 0;
  // The sign shares the place of the implied leading one, so it is masked off before that one is
  // put back.
  uint64_t m = (v & ((uint64_t{1} << (bits - 1)) - 1)) | (uint64_t{1} << (bits - 1));
  double x = std::ldexp(static_cast<double>(m), e - 128 - bits);
  return (v >> (bits - 1)) & 1 ? -x : x;
}

ScanResult scan_radix(const uint8_t* p, size_t avail) {
  ScanResult r;
  size_t i = 1;
  while (i < avail && blank(p[i])) ++i;
  bool hex = i < avail && up(p[i]) == 'H';
  if (i < avail && (hex || up(p[i]) == 'O')) ++i;
  uint32_t v = 0;
  int digits = 0;
  for (; i < avail; ++i) {
    uint8_t c = up(p[i]);
    int d = c >= '0' && c <= '9' ? c - '0' : (hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1);
    if (d < 0 || (!hex && d > 7)) {
      if (!hex && d < 0 && c >= '8' && c <= '9') r.bad_octal = true;
      break;
    }
    v = hex ? v * 16 + d : v * 8 + d;
    if (++digits > 4 && hex) r.overflow = true;
    if (!hex && v > 0xFFFF) r.overflow = true;
  }
  // The loop stops on the offending 8 or 9 without consuming it, so p[i] is still that byte.
  if (!hex && i < avail && (p[i] == '8' || p[i] == '9')) r.bad_octal = true;
  r.value = Number::integer(static_cast<int16_t>(v & 0xFFFF));
  r.length = i;
  return r;
}

}  // namespace

ScanResult scan_number(const uint8_t* p, size_t avail, ScanMode mode) {
  if (avail > 0 && p[0] == '&') return scan_radix(p, avail);
  ScanResult r;
  std::string text;
  size_t i = 0, digits = 0;
  bool point = false, exponent = false, dbl = mode == ScanMode::Double, single = false;
  if (i < avail && (p[i] == '-' || p[i] == '+')) text += static_cast<char>(p[i++]);
  for (; i < avail; ++i) {
    uint8_t c = up(p[i]);
    if (blank(c)) continue;
    if (c >= '0' && c <= '9') {
      // Leading zeros don't count towards the precision: 0.00125 has three digits.
      if (!exponent && (digits > 0 || c != '0')) ++digits;
      text += static_cast<char>(c);
    } else if (c == '.' && !point && !exponent) {
      point = true;
      text += '.';
    } else if ((c == 'E' || c == 'D') && !exponent) {
      uint8_t n = i + 1 < avail ? up(p[i + 1]) : 0;
      if (n == 'L' || n == 'Q') break;
      exponent = true;
      if (c == 'D') dbl = true;
      // strtod knows only e as the exponent letter; that it was a D survives in dbl.
      text += 'e';
      if (i + 1 < avail && (p[i + 1] == '+' || p[i + 1] == '-')) text += static_cast<char>(p[++i]);
    } else if (c == '%' || c == '!' || c == '#') {
      if (c == '!') single = true;
      if (c == '#') dbl = true;
      // The break bypasses the loop's own increment, so the suffix is consumed here.
      ++i;
      break;
    } else {
      break;
    }
  }
  r.length = i;
  double x = text.empty() || text == "." ? 0 : std::strtod(text.c_str(), nullptr);
  if (!point && !exponent && !dbl && !single && std::fabs(x) <= 32767) {
    r.value = Number::integer(static_cast<int16_t>(x));
  } else if (!single && (dbl || digits > 7)) {
    r.value = from_host(x, ValueType::Double);
  } else {
    r.value = from_host(x, ValueType::Single);
  }
  return r;
}

std::string format_free(const Number& n) {
  double x = to_host(n);
  std::string sign = x < 0 ? "-" : " ";
  if (n.type == ValueType::Integer) return sign + std::to_string(std::abs(static_cast<int>(n.i)));
  char buf[64];
  std::snprintf(buf, sizeof buf, n.type == ValueType::Double ? "%.16G" : "%.7G", std::fabs(x));
  std::string s = buf;
  // Drops the zero before the point, so 0.5 prints as .5; matching only at position 0 leaves 10.5
  // alone.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  size_t e = s.find('E');
  if (e != std::string::npos && n.type == ValueType::Double) s[e] = 'D';
  return sign + s;
}

}  // namespace tarvic
