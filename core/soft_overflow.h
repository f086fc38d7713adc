// The report of a soft overflow met while a number was read from typed text (the tokenizer's
// number scanner): the one place that decides whether "Overflow" is printed or trapped.
#pragma once

namespace tarvic {

struct Interp;

// Called once per number whose scan overflowed; the value stored is the largest of its type.
void report_soft_overflow(Interp& in);

}  // namespace tarvic
