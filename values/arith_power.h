// x ^ y for the ^ operator. Integral exponents below 32768 in magnitude are done here by
// binary exponentiation; anything else is left to EXP and LOG (NeedsExpLog), whose result
// is negated when power_is_negative(x, y).
//
//   y = 0                       1 (also for x = 0)
//   x = 0, y > 0                0
//   x = 0, y < 0                DivisionByZero, largest positive value
//   x < 0, y not integral or |y| >= 2^24   IllegalFunctionCall (error 5)
//   y integral, |y| < 32768     x^|y| by squaring and multiplying, then 1 / that for y < 0;
//                               an overflow on the way gives Overflow and goes on with the
//                               largest value, as the soft overflow does
//   otherwise                   NeedsExpLog
#pragma once
#include "values/number.h"

namespace tarvic {

SingleResult single_power(Single x, Single y);
DoubleResult double_power(Double x, Double y);

bool power_is_negative(Single x, Single y);
bool power_is_negative(Double x, Double y);

}  // namespace tarvic
