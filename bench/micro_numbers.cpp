// Micro-benchmarks of the numeric core: the operations the evaluator runs per operator, and
// the number <-> text conversions of PRINT and the tokenizer.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "values/arith_double.h"
#include "values/arith_single.h"
#include "values/number_text.h"

namespace tarvic {
namespace {

constexpr size_t kOperands = 1024;  // a power of two: the index wraps with a mask

// Operands of moderate exponents, so that the common path (no overflow) is measured.
template <class T>
std::vector<T> operands(int bits, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<T> v(kOperands);
  for (T& x : v) {
    const uint64_t e = 100 + rng() % 56;
    x.bits = static_cast<decltype(x.bits)>((rng() & ((uint64_t{1} << (bits - 8)) - 1)) |
                                           (e << (bits - 8)));
  }
  return v;
}

template <class T, Res<T> (*Op)(T, T)>
void binary_op(benchmark::State& state) {
  constexpr int kBits = sizeof(T) * 8;
  const std::vector<T> a = operands<T>(kBits, 1), b = operands<T>(kBits, 2);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Op(a[i], b[i]));
    i = (i + 1) & (kOperands - 1);
  }
}

BENCHMARK(binary_op<Single, single_add>)->Name("single_add");
BENCHMARK(binary_op<Single, single_mul>)->Name("single_mul");
BENCHMARK(binary_op<Single, single_div>)->Name("single_div");
BENCHMARK(binary_op<Double, double_add>)->Name("double_add");
BENCHMARK(binary_op<Double, double_mul>)->Name("double_mul");
BENCHMARK(binary_op<Double, double_div>)->Name("double_div");

template <class T>
void free_format(benchmark::State& state) {
  constexpr int kBits = sizeof(T) * 8;
  const std::vector<T> v = operands<T>(kBits, 3);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        format_free(kBits == 32 ? Number::single(Single{static_cast<uint32_t>(v[i].bits)})
                                : Number::dbl(Double{v[i].bits})));
    i = (i + 1) & (kOperands - 1);
  }
}
BENCHMARK(free_format<Single>)->Name("format_free_single");
BENCHMARK(free_format<Double>)->Name("format_free_double");

void scan(benchmark::State& state, const char* text) {
  const std::string s = text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scan_number(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  }
}
BENCHMARK_CAPTURE(scan, integer, "12345");
BENCHMARK_CAPTURE(scan, single, "3.141593");
BENCHMARK_CAPTURE(scan, double, "1.234567890123456D-7");

}  // namespace
}  // namespace tarvic
