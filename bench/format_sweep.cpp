// Every positive single through the digits of number-to-text (values/number_digits.h): the
// exact integer steps against the general double-precision ones, run by hand (not a test):
// `format_sweep [threads]`, default 8. Prints the mismatches found, exits non-zero if any.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "values/number_convert.h"
#include "values/number_digits.h"

int main(int argc, char** argv) {
  using namespace tarvic;
  const int threads = argc > 1 ? std::atoi(argv[1]) : 8;
  constexpr uint64_t kCount = uint64_t{255} << 23;  // exponent bytes 1..255, every mantissa
  std::atomic<uint64_t> mismatches{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (uint64_t i = static_cast<uint64_t>(t); i < kCount; i += static_cast<uint64_t>(threads)) {
        const uint32_t bits = static_cast<uint32_t>(((i >> 23) + 1) << 24 | (i & 0x7FFFFF));
        const Double m = single_to_double(Single{bits});
        const DecimalDigits a = decimal_digits(m, 7), b = decimal_digits_general(m, 7);
        if (a.digits() != b.digits() || a.exponent != b.exponent) {
          if (mismatches++ < 20) {
            std::printf("single %08x: %s e%d against %s e%d\n", bits,
                        std::string(a.digits()).c_str(), a.exponent,
                        std::string(b.digits()).c_str(), b.exponent);
          }
        }
      }
    });
  }
  for (auto& th : pool) th.join();
  std::printf("%llu singles, %llu mismatches\n", static_cast<unsigned long long>(kCount),
              static_cast<unsigned long long>(mismatches.load()));
  return mismatches ? 1 : 0;
}
