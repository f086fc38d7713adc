// The expression evaluator's entry points, used by every statement. Each is entered with TextPtr
// on the expression's first significant byte (as next_char left it) and returns with TextPtr on
// the first significant byte after the expression. Errors are raised by number.
//
// A string result names a descriptor: a temporary slot, a variable's or an array element's. A
// caller that is done with a string releases it with string_free_temp (a no-op for a
// variable's descriptor), the most recent first.
#pragma once
#include <cstdint>

#include "values/value.h"

namespace tarvic {
struct Interp;

Value eval_expr(Interp& in);
// The token = and then eval_expr (LET, the MID$ statement); error 2 without the =.
Value eval_expect_eq(Interp& in);
// ( and then eval_expr; the caller checks the closing bracket. Error 2 without the (.
Value eval_paren(Interp& in);
// A numeric expression (error 13 "Type mismatch" for a string).
Number eval_number(Interp& in);
// An integer: the value rounded as CINT does; outside -32768..32767 error 6 "Overflow".
int16_t eval_int(Interp& in);
// 0..255, else error 5 "Illegal function call".
uint8_t eval_byte(Interp& in);
// -32768..65535 taken as a 16-bit address, else error 6.
uint16_t eval_address(Interp& in);
// eval_int; a negative value is error 5.
uint16_t eval_subscript(Interp& in);
// A string expression (require_string: error 13 for a number); the descriptor's address.
uint16_t eval_string(Interp& in);
// Error 13 unless v is a string; its descriptor's address.
uint16_t require_string(const Value& v);

// The length and first byte of the string a descriptor names.
StringDesc string_at(const Interp& in, uint16_t desc);
// Releases a temporary string once its caller is done with it (string_free_temp): the most
// recent temporary is popped, and its bytes given back when they are the lowest in string space.
void string_free_temp(Interp& in, uint16_t desc);

}  // namespace tarvic
