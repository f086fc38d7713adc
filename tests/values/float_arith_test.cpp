// Single and double + - * / against the exact reference: random operands in large numbers,
// then the boundary cases one by one.
#include <gtest/gtest.h>

#include <random>

#include "exact_reference.h"
#include "values/arith_double.h"
#include "values/arith_single.h"

namespace tarvic {
namespace {

using test::Op;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSamplesPerOp = 400'000;
#else
constexpr int kSamplesPerOp = 1'000'000;
#endif

// Operands that reach the interesting corners often: exponents near each other or anywhere,
// mantissas with few significant bits (exact results and ties), all ones, or random.
class OperandSource {
 public:
  OperandSource(int p, uint64_t seed) : p_(p), rng_(seed) {}

  uint64_t mantissa() {
    const uint64_t top = uint64_t{1} << (p_ - 1);
    const uint64_t all = (top << 1) - 1;
    switch (rng_() % 8) {
      case 0:
        return top;
      case 1:
        return all;
      case 2:
      case 3: {  // k significant bits
        const int k = 1 + static_cast<int>(rng_() % p_);
        return (top | (rng_() & all)) & ~((top >> (k - 1)) - 1);
      }
      case 4:
        return all ^ (rng_() & 0xFF);
      default:
        return top | (rng_() & all);
    }
  }

  int exponent_near(int base) {
    switch (rng_() % 4) {
      case 0:
        return 1 + static_cast<int>(rng_() % 255);
      case 1:
        return base + static_cast<int>(rng_() % 5) - 2;
      default:
        return base + static_cast<int>(rng_() % (2 * p_ + 9)) - (p_ + 4);
    }
  }

  uint64_t make(int e, uint64_t m, bool negative) const {
    e = std::clamp(e, 1, 255);
    const int width = p_ == 24 ? 32 : 64;
    const uint64_t sign_bit = uint64_t{1} << (width - 9);
    return (uint64_t(e) << (width - 8)) | (negative ? sign_bit : 0) | (m & (sign_bit - 1));
  }

  std::pair<uint64_t, uint64_t> pair() {
    // Mostly mid-range exponents; one pair in eight is pushed to the overflow or underflow end.
    int base;
    switch (rng_() % 8) {
      case 0:
        base = 250;
        break;
      case 1:
        base = 6;
        break;
      default:
        base = 100 + static_cast<int>(rng_() % 60);
    }
    const uint64_t a = make(base, mantissa(), rng_() & 1);
    uint64_t b = make(exponent_near(base), mantissa(), rng_() & 1);
    if (rng_() % 64 == 0) b = 0;
    return {a, b};
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  int p_;
  std::mt19937_64 rng_;
};

NumStatus expected_status(Op op, uint64_t b, const test::Rounded& r) {
  if (op == Op::Div && b == 0) return NumStatus::DivisionByZero;
  return r.overflow ? NumStatus::Overflow : NumStatus::Ok;
}

SingleResult apply(Op op, Single a, Single b) {
  switch (op) {
    case Op::Add:
      return single_add(a, b);
    case Op::Sub:
      return single_sub(a, b);
    case Op::Mul:
      return single_mul(a, b);
    default:
      return single_div(a, b);
  }
}

DoubleResult apply(Op op, Double a, Double b) {
  switch (op) {
    case Op::Add:
      return double_add(a, b);
    case Op::Sub:
      return double_sub(a, b);
    case Op::Mul:
      return double_mul(a, b);
    default:
      return double_div(a, b);
  }
}

const char* name(Op op) {
  static const char* const kNames[] = {"+", "-", "*", "/"};
  return kNames[static_cast<int>(op)];
}

// How often the random operands reached each corner of the rounding rules.
struct Reached {
  int ties = 0, overflows = 0, underflows = 0, unaligned = 0;
};

template <class T>
void check_one(Op op, uint64_t a, uint64_t b, int p, int& failures, Reached* reached = nullptr) {
  const test::Rounded want = test::reference(op, a, b, p);
  if (reached) {
    reached->ties += want.tie;
    reached->overflows += want.overflow && b != 0;
    reached->underflows += want.underflow;
    reached->unaligned += want.unaligned;
  }
  const auto got =
      apply(op, T{static_cast<decltype(T::bits)>(a)}, T{static_cast<decltype(T::bits)>(b)});
  if ((got.value.bits != want.bits || got.status != expected_status(op, b, want)) &&
      failures++ < 10) {
    ADD_FAILURE() << std::hex << a << ' ' << name(op) << ' ' << b << ": got " << got.value.bits
                  << " status " << int(got.status) << ", want " << want.bits;
  }
}

template <class T>
void random_differential(int p, uint64_t seed) {
  OperandSource src(p, seed);
  int failures = 0;
  for (Op op : {Op::Add, Op::Sub, Op::Mul, Op::Div}) {
    Reached reached;
    for (int i = 0; i < kSamplesPerOp; ++i) {
      auto [a, b] = src.pair();
      // Multiplication and division want exponents that sum or differ near the bias.
      if (op == Op::Mul || op == Op::Div) {
        const int eb = static_cast<int>(b >> (p == 24 ? 24 : 56));
        if (b != 0 && src.rng()() % 4 != 0) {
          const int target = op == Op::Mul ? 256 - static_cast<int>(a >> (p == 24 ? 24 : 56))
                                           : static_cast<int>(a >> (p == 24 ? 24 : 56));
          const int spread = static_cast<int>(src.rng()() % 260) - 130;
          b = src.make(target + spread, test::parts(b, p).m, test::parts(b, p).negative);
          (void)eb;
        }
      }
      check_one<T>(op, a, b, p, failures, &reached);
    }
    // The sample must exercise every rule, not only the common path.
    // (An exact quotient of two mantissas is never a tie, so division has none to reach.)
    const int enough = kSamplesPerOp / 5000;
    if (op != Op::Div) {
      EXPECT_GT(reached.ties, enough) << name(op);
    }
    EXPECT_GT(reached.overflows, enough) << name(op);
    EXPECT_GT(reached.underflows, enough) << name(op);
    if (op == Op::Add || op == Op::Sub) {
      EXPECT_GT(reached.unaligned, enough) << name(op);
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(SingleArith, MatchesExactReferenceOnRandomOperands) {
  random_differential<Single>(24, 1);
}
TEST(DoubleArith, MatchesExactReferenceOnRandomOperands) {
  random_differential<Double>(56, 2);
}

// Boundary cases, each checked against the reference and, where the answer is plain, by value.
struct Case {
  Op op;
  uint32_t a, b, want;
  NumStatus status = NumStatus::Ok;
};

TEST(SingleArith, BoundaryCases) {
  constexpr uint32_t kOne = 0x81000000, kTwo = 0x82000000, kMax = 0xFF7FFFFF, kMin = 0x01000000;
  const Case cases[] = {
      {Op::Add, kOne, kOne, kTwo},
      {Op::Sub, kOne, kOne, 0},
      {Op::Sub, 0, kOne, 0x81800000},                          // 0 - 1 = -1
      {Op::Add, kMax, kMax, 0xFF7FFFFF, NumStatus::Overflow},  // carry past exponent 255
      {Op::Add, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, NumStatus::Overflow},
      {Op::Mul, kMax, kTwo, kMax, NumStatus::Overflow},
      {Op::Mul, kMin, 0x80000000, 0},  // 2^-129: below the smallest
      {Op::Mul, kMin, kOne, kMin},
      {Op::Div, kMin, kTwo, 0},
      {Op::Div, kOne, 0, kMax, NumStatus::DivisionByZero},
      {Op::Div, 0x81800000, 0, 0xFFFFFFFF, NumStatus::DivisionByZero},
      {Op::Div, 0, 0, kMax, NumStatus::DivisionByZero},
      {Op::Div, 0, kOne, 0},
      // 1 + 2^-24 is a tie between 1 and 1 + 2^-23: to even, so 1.
      {Op::Add, kOne, 0x69000000, kOne},
      // (1 + 2^-23) + 2^-24: a tie again, now rounding up to the even 1 + 2^-22.
      {Op::Add, 0x81000001, 0x69000000, 0x81000002},
      // Just above the tie rounds up.
      {Op::Add, kOne, 0x69000001, 0x81000001},
      // 25 places apart: the larger stands, even where one rounding would move it.
      {Op::Sub, kOne, 0x68400000, kOne},
      {Op::Add, kOne, 0x68700000, kOne},
      // 24 places apart below a power of two: 1 - 2^-24 is exact, 1 - 1.5*2^-24 a tie to even.
      {Op::Sub, kOne, 0x69000000, 0x807FFFFF},
      {Op::Sub, kOne, 0x69400000, 0x807FFFFE},
      // Cancellation: 1.0000001 - 1 is exactly 2^-23.
      {Op::Sub, 0x81000001, kOne, 0x6A000000},
  };
  for (const Case& c : cases) {
    const SingleResult got = apply(c.op, Single{c.a}, Single{c.b});
    EXPECT_EQ(got.value.bits, c.want) << std::hex << c.a << name(c.op) << c.b;
    EXPECT_EQ(got.status, c.status) << std::hex << c.a << name(c.op) << c.b;
    EXPECT_EQ(test::reference(c.op, c.a, c.b, 24).bits, c.want)
        << std::hex << c.a << name(c.op) << c.b;
  }
}

TEST(SingleArith, CloseExponentsExhaustiveOverLowBits) {
  // Every low-byte pattern of two operands 0..26 places apart, in all four operations.
  int failures = 0;
  for (int d = 0; d <= 26; ++d) {
    for (uint32_t lo_a = 0; lo_a < 256; lo_a += 3) {
      for (uint32_t lo_b = 0; lo_b < 256; ++lo_b) {
        const uint32_t a = 0x90000000u | (lo_a << 15) | lo_a;
        const uint32_t b = ((0x90u - d) << 24) | 0x800000u | (lo_b << 12) | lo_b;
        for (Op op : {Op::Add, Op::Sub, Op::Mul, Op::Div})
          check_one<Single>(op, a, b, 24, failures);
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(DoubleArith, BoundaryCases) {
  constexpr uint64_t kOne = 0x8100000000000000, kMax = 0xFF7FFFFFFFFFFFFF;
  struct DCase {
    Op op;
    uint64_t a, b, want;
    NumStatus status = NumStatus::Ok;
  };
  const DCase cases[] = {
      {Op::Add, kOne, kOne, 0x8200000000000000},
      {Op::Add, kMax, kMax, kMax, NumStatus::Overflow},
      {Op::Div, kOne, 0, kMax, NumStatus::DivisionByZero},
      // A guard byte of exactly 0x80 is a tie: 1 + 2^-56 stays 1, (1 + 2^-55) + 2^-56 goes up.
      {Op::Add, kOne, 0x4900000000000000, kOne},
      {Op::Add, 0x8100000000000001, 0x4900000000000000, 0x8100000000000002},
      // 57 places apart the larger stands; 56 apart the smaller still counts.
      {Op::Sub, kOne, 0x4840000000000000, kOne},
      {Op::Sub, kOne, 0x4900000000000000, 0x807FFFFFFFFFFFFF},
      {Op::Sub, kOne, 0x4940000000000000, 0x807FFFFFFFFFFFFE},
      // 1 / 10 is the stored 0.1 of the tables: CD CC CC CC CC CC 4C 7D.
      {Op::Div, kOne, 0x8420000000000000, 0x7D4CCCCCCCCCCCCD},
  };
  for (const DCase& c : cases) {
    const DoubleResult got = apply(c.op, Double{c.a}, Double{c.b});
    EXPECT_EQ(got.value.bits, c.want) << std::hex << c.a << name(c.op) << c.b;
    EXPECT_EQ(got.status, c.status) << std::hex << c.a << name(c.op) << c.b;
    EXPECT_EQ(test::reference(c.op, c.a, c.b, 56).bits, c.want)
        << std::hex << c.a << name(c.op) << c.b;
  }
}

TEST(FloatCompare, OrdersBySignThenMagnitude) {
  const uint32_t ordered[] = {0xFF800000, 0x81800000, 0x80800000, 0,         0x01000000,
                              0x80000000, 0x81000000, 0x81000001, 0xFF7FFFFF};
  for (size_t i = 0; i < std::size(ordered); ++i) {
    for (size_t j = 0; j < std::size(ordered); ++j) {
      const int want = (i > j) - (i < j);
      EXPECT_EQ(single_compare(Single{ordered[i]}, Single{ordered[j]}), want) << i << ' ' << j;
      EXPECT_EQ(
          double_compare(Double{uint64_t{ordered[i]} << 32}, Double{uint64_t{ordered[j]} << 32}),
          want);
    }
  }
  // Zeros are equal whatever their other bytes hold.
  EXPECT_EQ(single_compare(Single{0x00FFFFFF}, Single{0}), 0);
  EXPECT_EQ(double_compare(Double{0x00FF00FF00FF00FF}, Double{0x0080000000000000}), 0);
  EXPECT_EQ(double_compare(Double{0xFF80000000000001}, Double{0xFF80000000000000}), -1);
}

}  // namespace
}  // namespace tarvic
