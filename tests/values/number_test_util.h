// Test helpers: build stored singles and doubles from host floating values. A host float has
// the same 24-bit mantissa as a single, so every normal float maps to one exactly.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

#include "values/number.h"

namespace tarvic::test {

inline Single S(float f) {
  const uint32_t u = std::bit_cast<uint32_t>(f);
  if ((u & 0x7FFFFFFF) == 0) return {};
  const uint32_t e = ((u >> 23) & 0xFF) + 2;
  return Single{(e << 24) | ((u >> 31) << 23) | (u & 0x7FFFFF)};
}

inline Double D(double d) {
  const uint64_t u = std::bit_cast<uint64_t>(d);
  if ((u & ~(1ull << 63)) == 0) return {};
  const uint64_t e = ((u >> 52) & 0x7FF) - 894;
  return Double{(e << 56) | ((u >> 63) << 55) | ((u & ((1ull << 52) - 1)) << 3)};
}

inline double host(Single s) {
  if (is_zero(s)) return 0;
  const double v =
      std::ldexp(static_cast<double>(mantissa(s)), static_cast<int>(exponent(s)) - 152);
  return is_negative(s) ? -v : v;
}

inline long double host(Double d) {
  if (is_zero(d)) return 0;
  const long double v =
      std::ldexp(static_cast<long double>(mantissa(d)), static_cast<int>(exponent(d)) - 184);
  return is_negative(d) ? -v : v;
}

inline Number NS(float f) {
  return Number::single(S(f));
}
inline Number ND(double d) {
  return Number::dbl(D(d));
}
inline Number NI(int16_t i) {
  return Number::integer(i);
}

}  // namespace tarvic::test
