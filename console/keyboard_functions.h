// The functions that read keys directly: INKEY$ (returns at once) and INPUT$(n) from the
// keyboard (waits for n keys, without echo and without editing).
#pragma once

#include "values/function_table.h"

namespace tarvic {

// INKEY$ (0xDE): the next key as a one-character string, or "" when none is waiting.
Value fn_inkey(Interp& in, FnArgs& args);
// INPUT$ (the INPUT token, then "$"): INPUT$(n) with n from 1 to 255, else error 5.
Value fn_input_string(Interp& in, FnArgs& args);

}  // namespace tarvic
