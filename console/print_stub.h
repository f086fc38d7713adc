// Stand-ins for interfaces that other branches are still landing (the field formatter and the
// value-to-integer conversion). Delete this file and print_stub.cpp once they arrive and
// include values/number_text.h and values/eval_arith.h instead.
#pragma once
#include <cstdint>
#include <string>

#include "values/value.h"

namespace tarvic {
struct Interp;

// values/number_text.h
struct UsingField {
  uint8_t before = 0;  // positions before the point, sign and currency positions included
  uint8_t after = 0;   // positions after it, counting the point itself; 0: no point
  uint8_t flags = 0x80;
};
std::string format_field(const Number& n, const UsingField& field, char currency);

// values/eval_arith.h: CINT with its errors (13 for a string, 6 out of range).
int16_t value_to_int(Interp& in, const Value& v);

}  // namespace tarvic
