// The random-number generator.
#include "values/rnd.h"

#include <bit>

#include "values/number_convert.h"

namespace tarvic {
namespace {

constexpr uint32_t kSeedMask = 0xFFFFFF;

void step(RndState& st) {
  // The 32-bit product may wrap, which is harmless: 2^24 divides 2^32, so the low 24 bits kept by
  // the mask stay exact.
  st.seed = (st.seed * kRndMultiplier + kRndIncrement) & kSeedMask;
}

}  // namespace

void rnd_reset(RndState& st) {
  st.seed = kRndInitialSeed;
}

Single rnd_fraction(uint32_t seed) {
  seed &= kSeedMask;
  if (seed == 0) return {};
  // seed * 2^-24: normalise the top bit to bit 23, one exponent step per shift.
  const int shift = std::countl_zero(seed) - 8;
  // The initial seed 0x4FC752 has its top bit at 22, so shift is 1 and the exponent 127; a seed of
  // 0x800000 gives shift 0 and exponent 128, which is 0.5.
  return make_single(false, static_cast<unsigned>(128 - shift), seed << shift);
}

Single rnd_next(RndState& st) {
  step(st);
  return rnd_fraction(st.seed);
}

Single rnd(RndState& st, Single x) {
  if (is_zero(x)) return rnd_fraction(st.seed);
  // The step in rnd_next follows, so the same negative x restarts the same sequence whatever the
  // seed was.
  if (is_negative(x)) st.seed = x.bits & kSeedMask;
  return rnd_next(st);
}

SingleResult rnd(RndState& st, const Number& x) {
  if (x.type == ValueType::String) return {Single{}, NumStatus::TypeMismatch};
  const SingleResult s = to_single(x);
  return {rnd(st, s.value), s.status};
}

NumStatus randomize_with(RndState& st, const Number& n) {
  uint16_t v;
  switch (n.type) {
    case ValueType::Integer:
      v = static_cast<uint16_t>(n.i);
      break;
    case ValueType::Single:
      v = static_cast<uint16_t>(n.s.bits ^ (n.s.bits >> 16));
      break;
    case ValueType::Double: {
      const auto high = static_cast<uint32_t>(n.d.bits >> 32);
      v = static_cast<uint16_t>(high ^ (high >> 16));
      break;
    }
    default:
      return NumStatus::IllegalFunctionCall;
  }
  // The low byte survives, so the same n can lead to different sequences after different
  // histories.
  st.seed = (uint32_t{v} << 8) | (st.seed & 0xFF);
  step(st);
  return NumStatus::Ok;
}

}  // namespace tarvic
