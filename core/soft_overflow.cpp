// A number typed in a line overflowed while it was tokenized: the same soft "Overflow" that
// arithmetic reports (a message, or error 6 under an active ON ERROR).
#include "core/soft_overflow.h"

#include "core/interp.h"
#include "values/eval_arith.h"

namespace tarvic {

void report_soft_overflow(Interp& in) { report_arith_fault(in, NumStatus::Overflow); }

}  // namespace tarvic
