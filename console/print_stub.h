// Stand-ins for interfaces that other branches are still landing (text reader, keyword codes,
// console output path, field formatter, CINT). Delete this file and print_stub.cpp once they
// arrive and include the real headers instead.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "values/number.h"

namespace tarvic {
struct Interp;

// core/text_reader.h
uint8_t next_char(Interp& in);
uint8_t current_char(Interp& in);
uint8_t expect_char(Interp& in, uint8_t c);
constexpr bool is_statement_end(uint8_t c) {
  return c == 0 || c == ':';
}

// core/keywords.h
namespace tok {
inline constexpr uint8_t Print = 0x91, Lprint = 0x9D, Write = 0xB7;
inline constexpr uint8_t Tab = 0xCE, Spc = 0xD2, Using = 0xD7;
}  // namespace tok

// console/console_output.h
void console_put_char(Interp& in, uint8_t c);
bool console_wrap_pending(const Interp& in);

// values/number_text.h
struct UsingField {
  uint8_t before = 0;  // positions before the point
  uint8_t after = 0;   // the point and the positions after it; 0 without a point
  uint8_t flags = 0x80;
};
std::string format_field(const Number& n, const UsingField& field, uint8_t currency);

// values (CINT)
int16_t to_int(const Number& n);

}  // namespace tarvic
