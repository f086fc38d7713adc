// ERDEV and ERDEV$: the last critical error the critical-error handler recorded (its code and
// the failing device's attribute word and name), 0 and empty until there is one.
#pragma once
#include <cstdint>

#include "values/function_table.h"

namespace tarvic {
struct Interp;

// The ERDEV value of a record: the code in the low byte; bits 15-13 of the attribute word in
// bits 7-5 of the high byte and bits 3-0 in its bits 3-0.
uint16_t erdev_value(uint8_t code, uint16_t attribute);

// ERDEV and ERDEV$, entered after the token (on the "$" for ERDEV$).
Value fn_erdev(Interp& in, FnArgs& a);

}  // namespace tarvic
