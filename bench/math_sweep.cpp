// The math functions against their reference (tests/values/math_reference.cpp, the code they
// replaced), run by hand: `math_sweep [arguments per function] [threads]`, default 10^8 and 8.
// Each single and double function gets that many arguments from the sweep test's generator, the
// binary32 polynomial steps get every single of their ranges, and the program prints the
// mismatches found (value or status), exiting non-zero if there are any.
// Names after the thread count (SQR SIN COS TAN ATN LOG EXP, and ^2 ^3 ^10 ^-2 for the single
// ^ operator) keep the sweep to those functions.
// `math_sweep all [threads] [FUNCTION...]` instead runs every one of the 2^32 singles through the
// single functions.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/values/math_arguments.h"
#include "tests/values/math_reference.h"
#include "values/math.h"
#include "values/math_poly.h"

namespace {

using namespace tarvic;

template <class T>
struct Function {
  const char* name;
  Res<T> (*code)(T);
  Res<T> (*reference)(T);
};

namespace ref = math_reference;

// x ^ y for a fixed single y through the operator's entry, and through the reference's.
template <uint32_t kY, NumResult (*kPower)(const Number&, const Number&, bool)>
SingleResult power_to(Single x) {
  const NumResult r = kPower(Number::single(x), Number::single(Single{kY}), false);
  return {r.value.s, r.status};
}
template <uint32_t kY>
constexpr Function<Single> power_function(const char* name) {
  return {name, power_to<kY, num_power>, power_to<kY, ref::num_power>};
}

const Function<Single> kSingles[] = {
    {"SQR", math_sqr, ref::math_sqr},
    {"SIN", math_sin, ref::math_sin},
    {"COS", math_cos, ref::math_cos},
    {"TAN", math_tan, ref::math_tan},
    {"ATN", math_atn, ref::math_atn},
    {"LOG", math_log, ref::math_log},
    {"EXP", math_exp, ref::math_exp},
    power_function<0x82000000u>("^2"),
    power_function<0x82400000u>("^3"),
    power_function<0x84200000u>("^10"),
    power_function<0x82800000u>("^-2"),
};

// Runs `work(first, last)` over 0..count split among the threads; sums what they return.
template <class Work>
uint64_t parallel(uint64_t count, unsigned threads, Work work) {
  std::atomic<uint64_t> total{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      const uint64_t first = count * t / threads, last = count * (t + 1) / threads;
      total += work(first, last);
    });
  }
  for (auto& th : pool) th.join();
  return total;
}

template <class T>
uint64_t sweep(const Function<T>& f, uint64_t count, unsigned threads, uint64_t seed) {
  constexpr uint64_t kChunk = 1 << 20;  // each chunk has a generator of its own
  const uint64_t chunks = (count + kChunk - 1) / kChunk;
  return parallel(chunks, threads, [&](uint64_t first, uint64_t last) {
    uint64_t bad = 0;
    for (uint64_t c = first; c < last; ++c) {
      test::ArgumentGenerator g(seed * 1000003 + c);
      const uint64_t n = c + 1 == chunks ? count - c * kChunk : kChunk;
      for (uint64_t i = 0; i < n; ++i) {
        const T x = test::math_argument<T>(g);
        const Res<T> a = f.code(x), b = f.reference(x);
        if (a.value != b.value || a.status != b.status) {
          if (++bad <= 3) {
            std::printf("  %s(%016llx): %016llx, reference %016llx\n", f.name,
                        static_cast<unsigned long long>(x.bits),
                        static_cast<unsigned long long>(a.value.bits),
                        static_cast<unsigned long long>(b.value.bits));
          }
        }
      }
    }
    return bad;
  });
}

uint64_t polynomial_range(Single (*code)(Single), Single (*reference)(Single), unsigned low,
                          unsigned high, unsigned threads) {
  const uint64_t first_bits = uint64_t{low} << 24, count = uint64_t{high - low + 1} << 23;
  return parallel(count, threads, [&](uint64_t first, uint64_t last) {
    uint64_t bad = 0;
    for (uint64_t i = first; i < last; ++i) {
      // The mantissa's 23 bits below the exponent; the sign stays positive.
      const Single x{static_cast<uint32_t>(first_bits + (i >> 23 << 24) + (i & 0x7FFFFF))};
      bad += code(x) != reference(x);
    }
    return bad;
  });
}

// Every stored single, zeros with stray bits included.
uint64_t every_single(const Function<Single>& f, unsigned threads) {
  return parallel(uint64_t{1} << 32, threads, [&](uint64_t first, uint64_t last) {
    uint64_t bad = 0;
    for (uint64_t i = first; i < last; ++i) {
      const Single x{static_cast<uint32_t>(i)};
      const SingleResult a = f.code(x), b = f.reference(x);
      if (a.value != b.value || a.status != b.status) {
        if (++bad <= 3) {
          std::printf("  %s(%08x): %08x, reference %08x\n", f.name, x.bits, a.value.bits,
                      b.value.bits);
        }
      }
    }
    return bad;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "all") {
    const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 8;
    uint64_t total = 0;
    for (const auto& f : kSingles) {
      bool wanted = argc <= 3;
      for (int i = 3; i < argc; ++i) wanted |= std::string(argv[i]) == f.name;
      if (!wanted) continue;
      const uint64_t bad = every_single(f, threads);
      std::printf("single %s, all 2^32 singles: %llu mismatches\n", f.name,
                  static_cast<unsigned long long>(bad));
      std::fflush(stdout);
      total += bad;
    }
    return total ? 1 : 0;
  }
  const uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000ull;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 8;
  namespace ref = math_reference;
  uint64_t total = 0;
  const Function<Double> doubles[] = {
      {"SQR", math_sqr, ref::math_sqr}, {"SIN", math_sin, ref::math_sin},
      {"COS", math_cos, ref::math_cos}, {"TAN", math_tan, ref::math_tan},
      {"ATN", math_atn, ref::math_atn}, {"LOG", math_log, ref::math_log},
      {"EXP", math_exp, ref::math_exp},
  };
  struct Range {
    const char* name;
    Single (*code)(Single);
    Single (*reference)(Single);
    unsigned low, high;
  };
  const Range ranges[] = {
      {"sine polynomial", math_detail::sine_polynomial, ref::sine_polynomial, 116, 127},
      {"log ratio", math_detail::log_ratio, ref::log_ratio, 128, 128},
      {"exp2 polynomial", math_detail::exp2_polynomial, ref::exp2_polynomial, 100, 128},
  };
  auto wanted = [&](const char* name) {
    bool any = argc <= 3;
    for (int i = 3; i < argc; ++i) any |= std::string(argv[i]) == name;
    return any;
  };
  for (const Range& r : ranges) {
    if (argc > 3) break;
    const uint64_t bad = polynomial_range(r.code, r.reference, r.low, r.high, threads);
    std::printf("%s, every single of exponent %u..%u (%llu): %llu mismatches\n", r.name, r.low,
                r.high, static_cast<unsigned long long>(uint64_t{r.high - r.low + 1} << 23),
                static_cast<unsigned long long>(bad));
    std::fflush(stdout);
    total += bad;
  }
  uint64_t seed = 1;
  auto sweep_each = [&](const auto& functions, const char* kind) {
    for (const auto& f : functions) {
      ++seed;
      if (!wanted(f.name)) continue;
      const uint64_t bad = sweep(f, count, threads, seed - 1);
      std::printf("%s %s, %llu arguments: %llu mismatches\n", kind, f.name,
                  static_cast<unsigned long long>(count), static_cast<unsigned long long>(bad));
      std::fflush(stdout);
      total += bad;
    }
  };
  sweep_each(kSingles, "single");
  sweep_each(doubles, "double");
  return total ? 1 : 0;
}
