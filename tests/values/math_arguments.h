// Deterministic arguments for comparing the math functions with their reference: the sweep test
// draws a few hundred thousand, bench/math_sweep.cpp 10^8 and more from the same generator.
//
// Each draw picks one of these kinds: any bit pattern (zeros with stray mantissa bits included),
// the exponents where the reductions and polynomials work, a multiple of pi/2 give or take a few
// units of the last place, 1 and the powers of two give or take a few units (LOG), the edges of
// EXP's range (|x| near 88.7, x * log2(e) near an integer or 2^-24), and short mantissas whose
// sums and products land on ties.
#pragma once
#include <cmath>
#include <cstdint>

#include "values/number.h"

namespace tarvic::test {

// A fixed 64-bit generator (splitmix64): the same sequence on every host.
struct ArgumentGenerator {
  uint64_t state;
  explicit ArgumentGenerator(uint64_t seed) : state(seed) {}
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

// A stored number of `kBits` (32 or 64) near the host value v, moved by `ulps` units.
template <class T>
T near_value(long double v, int64_t ulps) {
  constexpr int kMantissa = sizeof(T) == 4 ? 24 : 56;
  if (v == 0) return T{};
  int e;
  const long double m = std::frexp(std::fabs(v), &e);
  auto n = static_cast<int64_t>(std::ldexp(m, kMantissa)) + ulps;  // 2^(k-1) <= n < 2^k
  const int64_t low = int64_t{1} << (kMantissa - 1), high = int64_t{1} << kMantissa;
  if (n < low) n = low;
  if (n >= high) n = high - 1;
  if (e + 128 < 1 || e + 128 > 255) return T{};
  T out;
  using Bits = decltype(out.bits);
  constexpr int kShift = kMantissa - 1;
  out.bits = (static_cast<Bits>(e + 128) << (kShift + 1)) | (static_cast<Bits>(v < 0) << kShift) |
             (static_cast<Bits>(n) & ((Bits{1} << kShift) - 1));
  return out;
}

template <class T>
T math_argument(ArgumentGenerator& g) {
  constexpr int kMantissa = sizeof(T) == 4 ? 24 : 56;
  using Bits = decltype(T{}.bits);
  const uint64_t r = g.next(), s = g.next();
  const bool negative = r >> 63;
  const auto ulps = static_cast<int64_t>(s >> 58) - 32;  // -32 .. 31
  constexpr long double kHalfPi = 1.57079632679489661923132169163975144L;
  constexpr Bits kMantissaMask = (Bits{1} << kMantissa) - 1;
  auto with_exponent = [&](unsigned e, Bits m) {
    T out;
    out.bits = (static_cast<Bits>(e) << kMantissa) | (m & kMantissaMask);
    if (negative) out.bits |= Bits{1} << (kMantissa - 1);
    return out;
  };
  const Bits random_mantissa = static_cast<Bits>(sizeof(T) == 4 ? s >> 40 : s >> 8);
  switch (r % 8) {
    case 0: {  // any pattern
      T out;
      out.bits = static_cast<Bits>(sizeof(T) == 4 ? s >> 32 : s);
      return out;
    }
    case 1:  // where the work is
    case 2:
      return with_exponent(static_cast<unsigned>(96 + (r >> 8) % 80), random_mantissa);
    case 3: {  // a multiple of pi/2, up to large multiples
      const int width = static_cast<int>((r >> 8) % 60);
      const auto k = static_cast<long double>(((s >> 4) & ((uint64_t{1} << width) - 1)) | 1);
      return near_value<T>((negative ? -k : k) * kHalfPi, ulps);
    }
    case 4: {  // 1 and the powers of two
      const int e = static_cast<int>((r >> 8) % 256) - 128;
      return near_value<T>(std::ldexp(1.0L, e), ulps);
    }
    case 5: {  // EXP's edges
      static constexpr long double kEdges[] = {88.7228391116729996L, 88.0296919311130543L,
                                               -88.7228391116729996L, -89.4159862922329L,
                                               0.693147180559945309L};
      // x * log2(e) near 2^-24, where EXP turns to 1.
      const long double kSmallest = std::ldexp(0.693147180559945309L, -24);
      const unsigned pick = (r >> 8) % 6;
      long double v = pick < 5 ? kEdges[pick] : negative ? -kSmallest : kSmallest;
      if ((r >> 16) % 4 == 0) v = ((r >> 20) % 256) * 0.693147180559945309L * (negative ? -1 : 1);
      return near_value<T>(v, ulps);
    }
    case 6:  // short mantissas
      return with_exponent(static_cast<unsigned>(100 + (r >> 8) % 60),
                           random_mantissa & ~((Bits{1} << (kMantissa - 6)) - 1));
    default:  // every exponent
      return with_exponent(static_cast<unsigned>((r >> 8) % 256), random_mantissa);
  }
}

}  // namespace tarvic::test
