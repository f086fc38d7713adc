// The powers of ten 10^0..10^38 as doubles, the scale of every number <-> text conversion.
// 10^0..10^24 are exact in 56 bits; the higher ones are the nearest doubles (ties to even).
#pragma once
#include <array>

#include "values/number.h"

namespace tarvic {

inline constexpr int kMaxPowerOfTen = 38;

namespace detail {
constexpr std::array<Double, kMaxPowerOfTen + 1> make_powers_of_ten() {
  std::array<Double, kMaxPowerOfTen + 1> table{};
  unsigned __int128 p = 1;  // 10^38 < 2^127: every power is exact here
  for (int k = 0; k <= kMaxPowerOfTen; ++k, p *= 10) {
    int len = 0;
    for (auto v = p; v; v >>= 1) ++len;
    uint64_t m;
    unsigned e = static_cast<unsigned>(128 + len);
    if (len <= 56) {
      m = static_cast<uint64_t>(p << (56 - len));
    } else {
      const int shift = len - 56;
      m = static_cast<uint64_t>(p >> shift);
      const auto rest = p & ((static_cast<unsigned __int128>(1) << shift) - 1);
      const auto half = static_cast<unsigned __int128>(1) << (shift - 1);
      if (rest > half || (rest == half && (m & 1))) {
        if (++m >> 56) {
          m >>= 1;
          ++e;
        }
      }
    }
    table[k] = make_double(false, e, m);
  }
  return table;
}
}  // namespace detail

inline constexpr std::array<Double, kMaxPowerOfTen + 1> kPowersOfTen = detail::make_powers_of_ten();

}  // namespace tarvic
