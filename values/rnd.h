// RND and RANDOMIZE: a 24-bit linear congruential generator. The seed is the only state of
// the math functions; it lives in the interpreter's state and is reset by RUN, CLEAR and NEW.
#pragma once
#include <cstdint>
#include <string_view>

#include "values/number.h"

namespace tarvic {

// The seed at start-up and after RUN, CLEAR and NEW: 5228370, bytes 52 C7 4F low byte first.
inline constexpr uint32_t kRndInitialSeed = 0x4FC752;
// seed = (seed * 214013 + 2531011) mod 2^24 (bytes FD 43 03 and C3 9E 26).
inline constexpr uint32_t kRndMultiplier = 0x0343FD;
inline constexpr uint32_t kRndIncrement = 0x269EC3;

// The message RANDOMIZE without an argument writes before reading a line.
inline constexpr std::string_view kRandomizePrompt = "Random number seed (-32768 to 32767)";

struct RndState {
  uint32_t seed = kRndInitialSeed;  // 24 bits
};

// RUN, CLEAR and NEW: every run gives the same numbers until RANDOMIZE.
void rnd_reset(RndState& st);

// seed / 2^24 as a single (exact: a 24-bit fraction).
Single rnd_fraction(uint32_t seed);

// RND and RND(x) for x > 0: one generator step, and its value.
Single rnd_next(RndState& st);
// RND(x): x < 0 takes the low three stored bytes of x as the seed and steps; x = 0 gives the
// last value again without stepping; x > 0 steps.
Single rnd(RndState& st, Single x);
// RND(x) on any argument, converted to single first (TypeMismatch for a String; a double too
// large for a single gives Overflow and goes on as the largest single).
SingleResult rnd(RndState& st, const Number& x);

// RANDOMIZE n: an Integer is the 16-bit value itself; a Single or Double gives the exclusive-or
// of the two 16-bit halves of its single (for a double: its high four) bytes. The value
// replaces the upper two bytes of the seed, then one step is made and its value dropped.
// A String gives IllegalFunctionCall (error 5) and leaves the seed alone.
NumStatus randomize_with(RndState& st, const Number& n);

}  // namespace tarvic
