// Writes nothing yet: the console message ("Overflow", or error 6 under an active ON ERROR)
// is connected here by the error reporting code.
#include "core/soft_overflow.h"

#include "core/interp.h"

namespace tarvic {

void report_soft_overflow(Interp&) {}

}  // namespace tarvic
