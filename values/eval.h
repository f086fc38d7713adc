// The expression evaluator's entry points, used by every statement. Each is entered with TextPtr
// on the expression's first significant byte (as next_char left it) and returns with TextPtr on
// the first significant byte after the expression. Errors are raised by number.
#pragma once
#include <cstdint>

#include "values/value.h"

namespace tarvic {
struct Interp;

Value eval_expr(Interp& in);
// A numeric expression (error 13 "Type mismatch" for a string).
Number eval_number(Interp& in);
// An integer: the value rounded as CINT does; outside -32768..32767 error 6 "Overflow".
int16_t eval_int(Interp& in);
// 0..255, else error 5 "Illegal function call".
uint8_t eval_byte(Interp& in);
// -32768..65535 taken as a 16-bit address, else error 6.
uint16_t eval_address(Interp& in);
// A string expression (require_string: error 13 for a number); the descriptor's address.
uint16_t eval_string(Interp& in);

// The length and first byte of the string a descriptor names.
StringDesc string_at(const Interp& in, uint16_t desc);
// Releases a temporary string once its caller is done with it (string_free_temp).
void string_free_temp(Interp& in, uint16_t desc);

}  // namespace tarvic
