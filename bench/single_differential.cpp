// Single + - * / on the host path against the integer code, the comparison against the order of
// sign and magnitude, and the chains' test of host results against the host path, on random
// operands: run by hand (`single_differential [cases per
// operation]`, default 10^8); prints the mismatches found.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "values/arith_single.h"

namespace {

using tarvic::Single;
using tarvic::SingleResult;

// Exponents anywhere, or near one another; mantissas random, short (ties) or all ones.
Single operand(std::mt19937_64& rng, unsigned near) {
  const uint64_t r = rng();
  unsigned e = (r & 3) == 0 ? static_cast<unsigned>(r >> 8 & 0xFF)
                            : static_cast<unsigned>(std::clamp<int>(
                                  static_cast<int>(near) + int(r >> 8 & 63) - 31, 0, 255));
  uint32_t m = static_cast<uint32_t>(r >> 16) & 0x7FFFFFu;
  switch (r >> 50 & 3) {
    case 0:
      m &= 0x7FF000u;
      break;
    case 1:
      m = 0x7FFFFFu;
      break;
    default:
      break;
  }
  const uint32_t sign = (r >> 60 & 1) << 23;
  return Single{e << 24 | sign | m};
}

bool same(SingleResult a, SingleResult b) {
  return a.value == b.value && a.status == b.status;
}

// The order the comparison must give: zero in the middle, magnitudes outwards.
int reference_compare(Single a, Single b) {
  auto key = [](Single x) -> int64_t {
    if (tarvic::is_zero(x)) return 0;
    const int64_t magnitude = x.bits & ~0x800000u;
    return tarvic::is_negative(x) ? -magnitude : magnitude;
  };
  const int64_t ka = key(a), kb = key(b);
  return (ka > kb) - (ka < kb);
}

// The test a chain of operations makes on the host's own bits (host_result_kept): it keeps a
// result exactly where the host path of that operation takes it, and the result is the same.
uint64_t chain_mismatches(Single a, Single b) {
  using namespace tarvic;
  using namespace tarvic::single_detail;
  const float x = to_host(a), y = to_host(b);
  const float results[4] = {x + y, x - y, x * y, x / y};
  uint64_t bad = 0;
  for (int op = 0; op < 4; ++op) {
    Single r;
    const bool taken = op == 0   ? host_add(a, b, r)
                       : op == 1 ? host_sub(a, b, r)
                       : op == 2 ? host_mul(a, b, r)
                                 : host_div(a, b, r);
    const bool kept = host_result_kept(results[op], op < 2);
    Single k;
    if (kept) from_host(results[op], k);
    bad += kept != taken || (kept && !(k == r));
  }
  return bad;
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t cases = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000ull;
  std::mt19937_64 rng(20261225);
  uint64_t bad[6] = {};
  for (uint64_t i = 0; i < cases; ++i) {
    const unsigned near = static_cast<unsigned>(rng() & 0xFF);
    const Single a = operand(rng, near), b = operand(rng, near);
    using namespace tarvic;
    using namespace tarvic::single_detail;
    bad[0] += !same(single_add(a, b), exact_add(a, b));
    bad[1] += !same(single_sub(a, b), exact_add(a, single_negate(b)));
    bad[2] += !same(single_mul(a, b), exact_mul(a, b));
    bad[3] += !same(single_div(a, b), exact_div(a, b));
    bad[4] += single_compare(a, b) != reference_compare(a, b);
    bad[5] += chain_mismatches(a, b);
  }
  std::printf(
      "%llu cases per operation; mismatches: + %llu, - %llu, * %llu, / %llu, compare %llu, "
      "chain steps %llu\n",
      static_cast<unsigned long long>(cases), static_cast<unsigned long long>(bad[0]),
      static_cast<unsigned long long>(bad[1]), static_cast<unsigned long long>(bad[2]),
      static_cast<unsigned long long>(bad[3]), static_cast<unsigned long long>(bad[4]),
      static_cast<unsigned long long>(bad[5]));
  return bad[0] + bad[1] + bad[2] + bad[3] + bad[4] + bad[5] ? 1 : 0;
}
