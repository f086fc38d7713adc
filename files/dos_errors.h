// DOS failures as interpreter errors: the DOS error code of a failed call (refined by the
// extended error DOS keeps), and the critical errors that DOS hands its interrupt 24h handler.
#pragma once
#include <cstdint>

#include "core/error.h"

namespace tarvic {
struct Interp;

// The interpreter error for a DOS error code, given the extended error of the same call.
Err dos_error_number(uint16_t dos_code, uint16_t extended);
// The interpreter error for a critical-error code on a block device (a drive) or a character
// device; `extended` and `error_class` are the extended error of the failing call.
Err critical_error_number(uint8_t code, bool character_device, uint16_t extended,
                          uint8_t error_class);

// After a failed DOS file call: keeps the extended error for EXTERR (DosErrorFlag), passes a
// critical error to the critical-error handler, and raises the mapped error.
[[noreturn]] void raise_file_error(Interp& in, uint16_t dos_code);
// The critical-error handler: records the device for ERDEV and ERDEV$ and raises the error
// its code stands for. False when the last call raised no critical error.
bool take_critical_error(Interp& in);

}  // namespace tarvic
