// Reading files for statements: INPUT #, LINE INPUT #, INPUT$ with a file number, and the file
// functions EOF, LOC and LOF. Characters come through read_char: the pushed-back character
// first, then the device's dev_read_char; the end of the data is error 62 "Input past end".
#pragma once
#include <cstdint>

#include "values/function_table.h"
#include "values/value.h"

namespace tarvic {
struct Interp;
class FileBlock;

// Entered with TextPtr on the "#" after INPUT, and after LINE INPUT.
void input_file(Interp& in);
void line_input_file(Interp& in);
// INPUT$(n, [#]f): entered with TextPtr after the comma; reads f and the ")".
Value input_string_file(Interp& in, int16_t n);

Value fn_eof(Interp& in, FnArgs& a);
Value fn_loc(Interp& in, FnArgs& a);
Value fn_lof(Interp& in, FnArgs& a);

// The next character for a statement; false at the end of the data. Error 54 for a file open
// for output.
bool read_char(FileBlock& f, uint8_t& c);
void push_back_char(FileBlock& f, uint8_t c);

// A record number (GET, PUT, LOCK): 1 .. 4294967295, fractions cut off, else error 63; a
// string is error 13.
uint32_t record_number_value(const Value& v);

}  // namespace tarvic
