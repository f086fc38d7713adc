// An independent model of the floating formats for the differential tests: values are exact
// rationals sign * N * 2^X held in 128 bits, rounded once to 24 or 56 bits by plain integer
// comparisons against the half-way point.
#pragma once
#include <cstdint>

#include "values/number.h"

namespace tarvic::test {

using u128 = unsigned __int128;

struct Exact {
  bool negative = false;
  u128 n = 0;          // 0 means the value zero
  int x = 0;           // value = n * 2^x
  bool below = false;  // a nonzero remainder lies below n (n is the truncated value)
};

struct Rounded {
  uint64_t bits = 0;  // the stored bytes as a little-endian word
  bool overflow = false;
  bool tie = false;        // the exact value lay half-way between two neighbours
  bool underflow = false;  // a nonzero exact value below the smallest magnitude
  bool unaligned = false;  // + or - with operands too far apart to take part
};

inline int bit_length(u128 v) {
  int l = 0;
  while (v) {
    ++l;
    v >>= 1;
  }
  return l;
}

// Round an exact value to p mantissa bits in the format with the given total width.
inline Rounded round_exact(const Exact& v, int p) {
  const int width = p == 24 ? 32 : 64;
  if (v.n == 0) return {};
  const int len = bit_length(v.n);
  int e = v.x + len + 128;  // exponent byte of the exact value
  if (e <= 0) return {0, false, false, true};
  u128 kept;
  bool up = false, tie = false;
  if (len > p) {
    const int r = len - p;
    kept = v.n >> r;
    const u128 rem = v.n & ((u128{1} << r) - 1);
    const u128 half = u128{1} << (r - 1);
    tie = rem == half && !v.below;
    up = rem > half || (rem == half && (v.below || (kept & 1)));
  } else {
    kept = v.n << (p - len);
    // Anything below a value that fits is less than half a unit of the last place.
  }
  if (up) {
    ++kept;
    if (kept >> p) {
      kept >>= 1;
      ++e;
    }
  }
  const uint64_t sign_bit = uint64_t{1} << (width - 9);
  if (e > 255) {
    return {(uint64_t{255} << (width - 8)) | (v.negative ? sign_bit : 0) | (sign_bit - 1), true,
            tie};
  }
  const uint64_t frac = static_cast<uint64_t>(kept) & (sign_bit - 1);
  return {(uint64_t(e) << (width - 8)) | (v.negative ? sign_bit : 0) | frac, false, tie};
}

// Operand decomposed: value = m * 2^(e - 128 - p).
struct Parts {
  bool negative;
  uint64_t m;
  int e;
};

inline Parts parts(uint64_t bits, int p) {
  const int width = p == 24 ? 32 : 64;
  const int e = static_cast<int>(bits >> (width - 8));
  const uint64_t sign_bit = uint64_t{1} << (width - 9);
  return {(bits & sign_bit) != 0 && e != 0, (bits & (sign_bit - 1)) | sign_bit, e};
}

enum class Op { Add, Sub, Mul, Div };

// The reference result of a op b; `limit` is the exponent difference from which + and - give
// the larger operand unchanged.
inline Rounded reference(Op op, uint64_t abits, uint64_t bbits, int p) {
  const int limit = p + 1;
  Parts a = parts(abits, p), b = parts(bbits, p);
  const bool za = a.e == 0, zb = b.e == 0;
  if (op == Op::Sub) {
    b.negative = !b.negative;
    op = Op::Add;
  }
  if (op == Op::Add) {
    if (zb) return {abits, false};
    if (za) {
      // The other operand, negated for a subtraction from zero.
      return {(bbits & ~(uint64_t{1} << (p == 24 ? 23 : 55))) |
                  (b.negative ? (uint64_t{1} << (p == 24 ? 23 : 55)) : 0),
              false};
    }
    if (a.e < b.e) std::swap(a, b);
    const int d = a.e - b.e;
    if (d >= limit) {
      Rounded r = round_exact({a.negative, a.m, a.e - 128 - p, false}, p);
      r.unaligned = true;
      return r;
    }
    const u128 na = u128{a.m} << d, nb = b.m;
    Exact v;
    v.x = b.e - 128 - p;
    if (a.negative == b.negative) {
      v = {a.negative, na + nb, v.x, false};
    } else if (na >= nb) {
      v = {a.negative, na - nb, v.x, false};
    } else {
      v = {b.negative, nb - na, v.x, false};
    }
    return round_exact(v, p);
  }
  if (op == Op::Mul) {
    if (za || zb) return {};
    return round_exact({a.negative != b.negative, u128{a.m} * b.m, a.e + b.e - 256 - 2 * p, false},
                       p);
  }
  // Division.
  if (zb) {
    const int width = p == 24 ? 32 : 64;
    const uint64_t sign_bit = uint64_t{1} << (width - 9);
    return {(uint64_t{255} << (width - 8)) | (a.negative ? sign_bit : 0) | (sign_bit - 1), true};
  }
  if (za) return {};
  const int s = p + 8;  // quotient keeps at least p + 7 bits
  const u128 num = u128{a.m} << s;
  const u128 q = num / b.m, r = num % b.m;
  return round_exact({a.negative != b.negative, q, a.e - b.e - s, r != 0}, p);
}

}  // namespace tarvic::test
