// The critical-error record and what it raises: a DOS call that the critical-error handler
// failed (a drive without a folder is not ready) becomes the interpreter error its code and
// device kind give, and ERDEV and ERDEV$ report the error and the device afterwards.
#pragma once
#include <cstdint>

#include "values/function_table.h"

namespace tarvic {
struct Interp;

// Records the machine's critical error for ERDEV and raises its error: "not ready" is 71
// "Disk not Ready" on a disk and 24 "Device Timeout" on a character device.
[[noreturn]] void raise_critical_error(Interp& in);

// ERDEV and ERDEV$, entered after the token (on the "$" for ERDEV$).
Value fn_erdev(Interp& in, FnArgs& a);

}  // namespace tarvic
