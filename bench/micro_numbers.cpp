// Micro-benchmarks of the numeric core: the operations the evaluator runs per operator, the
// math functions, and the number <-> text conversions of PRINT and the tokenizer.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "tests/values/math_reference.h"
#include "values/arith_double.h"
#include "values/arith_single.h"
#include "values/math.h"
#include "values/number_text.h"

namespace tarvic {
namespace {

// Times arithmetic, math functions and number conversions over tables of pseudo-random operands
// built before the timed loop. Fixed seeds make the tables identical from run to run, so rows can
// be compared. The templates take the operation as a template argument and step through the table
// one element per iteration, which keeps a single operand pair from deciding the result. Number
// scanning instead repeats one fixed text.
constexpr size_t kOperands = 1024;  // a power of two: the index wraps with a mask

// Operands of moderate exponents, so that the common path (no overflow) is measured.
template <class T>
std::vector<T> operands(int bits, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<T> v(kOperands);
  for (T& x : v) {
    // The exponent byte lies in 100..155, away from both ends of its range of 0..255.
    const uint64_t e = 100 + rng() % 56;
    // Random bits fill everything below the top byte, the sign included, so both signs occur; for
    // a 32-bit value the mask is 0xFFFFFF and the exponent moves up by 24.
    x.bits = static_cast<decltype(x.bits)>((rng() & ((uint64_t{1} << (bits - 8)) - 1)) |
                                           (e << (bits - 8)));
  }
  return v;
}

template <class T, Res<T> (*Op)(T, T)>
void binary_op(benchmark::State& state) {
  constexpr int kBits = sizeof(T) * 8;
  // Different seeds keep the two operands of a pair independent; equal seeds would make every pair
  // x op x.
  const std::vector<T> a = operands<T>(kBits, 1), b = operands<T>(kBits, 2);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Op(a[i], b[i]));
    // After index 1023 the mask gives 1024 & 1023 = 0, without a division in the timed loop.
    i = (i + 1) & (kOperands - 1);
  }
}

BENCHMARK(binary_op<Single, single_add>)->Name("single_add");
BENCHMARK(binary_op<Single, single_mul>)->Name("single_mul");
BENCHMARK(binary_op<Single, single_div>)->Name("single_div");
BENCHMARK(binary_op<Double, double_add>)->Name("double_add");
BENCHMARK(binary_op<Double, double_mul>)->Name("double_mul");
BENCHMARK(binary_op<Double, double_div>)->Name("double_div");

// The math functions on arguments of 2^-4 .. 2^7 in magnitude, both signs (SQR and LOG take
// the magnitude): the ranges programs use. The reference_ rows are the code they replaced
// (tests/values/math_reference.cpp), for the comparison.
template <class T>
std::vector<T> math_operands(uint64_t seed, bool positive) {
  constexpr int kBits = sizeof(T) * 8;
  std::vector<T> v = operands<T>(kBits, seed);
  for (T& x : v) {
    using Bits = decltype(x.bits);
    // Folds the exponent already drawn into 124..134: 100 % 11 is 1, so 100 becomes 125.
    const Bits e = 124 + (x.bits >> (kBits - 8)) % 11;
    // The old exponent must be masked out before the new one is merged in; sign and mantissa stay
    // as drawn.
    x.bits = (x.bits & ((Bits{1} << (kBits - 8)) - 1)) | (e << (kBits - 8));
    // The sign is the bit just below the exponent byte: bit 23 of a Single, bit 55 of a Double.
    if (positive) x.bits &= ~(Bits{1} << (kBits - 9));
  }
  return v;
}

// Seed 4 is shared by all instantiations, so a function and its reference_ row with the same T and
// kPositive see identical arguments.
template <class T, Res<T> (*F)(T), bool kPositive = false>
void math_fn(benchmark::State& state) {
  const std::vector<T> v = math_operands<T>(4, kPositive);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(v[i]));
    i = (i + 1) & (kOperands - 1);
  }
}

// One function name serves both formats: the parameter type Res<T> (*)(T) selects the version for
// T. The third argument, true, makes the operands positive.
BENCHMARK(math_fn<Single, math_sqr, true>)->Name("single_sqr");
BENCHMARK(math_fn<Single, math_sin>)->Name("single_sin");
BENCHMARK(math_fn<Single, math_cos>)->Name("single_cos");
BENCHMARK(math_fn<Single, math_tan>)->Name("single_tan");
BENCHMARK(math_fn<Single, math_atn>)->Name("single_atn");
BENCHMARK(math_fn<Single, math_log, true>)->Name("single_log");
BENCHMARK(math_fn<Single, math_exp>)->Name("single_exp");
BENCHMARK(math_fn<Double, math_sqr, true>)->Name("double_sqr");
BENCHMARK(math_fn<Double, math_sin>)->Name("double_sin");
BENCHMARK(math_fn<Double, math_cos>)->Name("double_cos");
BENCHMARK(math_fn<Double, math_tan>)->Name("double_tan");
BENCHMARK(math_fn<Double, math_atn>)->Name("double_atn");
BENCHMARK(math_fn<Double, math_log, true>)->Name("double_log");
BENCHMARK(math_fn<Double, math_exp>)->Name("double_exp");
BENCHMARK(math_fn<Single, math_reference::math_sqr, true>)->Name("reference_single_sqr");
BENCHMARK(math_fn<Single, math_reference::math_sin>)->Name("reference_single_sin");
BENCHMARK(math_fn<Single, math_reference::math_cos>)->Name("reference_single_cos");
BENCHMARK(math_fn<Single, math_reference::math_tan>)->Name("reference_single_tan");
BENCHMARK(math_fn<Single, math_reference::math_atn>)->Name("reference_single_atn");
BENCHMARK(math_fn<Single, math_reference::math_log, true>)->Name("reference_single_log");
BENCHMARK(math_fn<Single, math_reference::math_exp>)->Name("reference_single_exp");
BENCHMARK(math_fn<Double, math_reference::math_sqr, true>)->Name("reference_double_sqr");
BENCHMARK(math_fn<Double, math_reference::math_sin>)->Name("reference_double_sin");
BENCHMARK(math_fn<Double, math_reference::math_cos>)->Name("reference_double_cos");
BENCHMARK(math_fn<Double, math_reference::math_tan>)->Name("reference_double_tan");
BENCHMARK(math_fn<Double, math_reference::math_atn>)->Name("reference_double_atn");
BENCHMARK(math_fn<Double, math_reference::math_log, true>)->Name("reference_double_log");
BENCHMARK(math_fn<Double, math_reference::math_exp>)->Name("reference_double_exp");

template <class T>
void free_format(benchmark::State& state) {
  constexpr int kBits = sizeof(T) * 8;
  const std::vector<T> v = operands<T>(kBits, 3);
  size_t i = 0;
  for (auto _ : state) {
    // Both branches are compiled for either T, so the cast to uint32_t is needed even though
    // Double never takes that branch: without it the braces would reject the narrowing from 64
    // bits.
    benchmark::DoNotOptimize(
        format_free(kBits == 32 ? Number::single(Single{static_cast<uint32_t>(v[i].bits)})
                                : Number::dbl(Double{v[i].bits})));
    i = (i + 1) & (kOperands - 1);
  }
}
BENCHMARK(free_format<Single>)->Name("format_free_single");
BENCHMARK(free_format<Double>)->Name("format_free_double");

void scan(benchmark::State& state, const char* text) {
  // The copy is made once, outside the loop, and its length is passed along with the pointer.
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
