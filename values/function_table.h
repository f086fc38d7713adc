// The built-in functions by token: the 0xFF functions, the 0xFD extended functions, the 0xFE
// statement keywords that are also functions, and the one-byte keywords that start an operand
// (ERR, ERL, VARPTR, INSTR, STRING$, USR, FN, ...). Each function has one entry; a function
// that is not built yet has an entry that raises error 2, to be replaced by its body.
#pragma once
#include <cstdint>
#include <string_view>

#include "values/value.h"

namespace tarvic {
struct Interp;

// How the dispatcher reads a function's arguments before the body runs.
enum class FnArg : uint8_t {
  Paren,        // one bracketed expression of any type
  ParenSingle,  // one bracketed expression, converted to single (a double stays one with /D)
  StringByte,   // ( string , byte : the body reads the rest of the list and the )
  Rnd,          // an optional bracketed expression; RND alone is RND(1)
  Own,          // the body reads everything after the token itself
};

struct FnArgs {
  Value value;        // the argument (Paren, ParenSingle, StringByte, Rnd)
  uint8_t count = 0;  // StringByte: the byte argument
};

// Entered after the arguments are read; an Own body is entered with TextPtr on the first
// significant byte after the function's token and returns with TextPtr after its syntax.
using FunctionBody = Value (*)(Interp&, FnArgs&);

struct FunctionEntry {
  uint8_t code;
  std::string_view name;
  FnArg arg;
  FunctionBody body;
};

// The operand starts with a prefix or keyword token at TextPtr. The prefixed forms return
// false (the caller raises error 2) when the code is not a function.
Value call_function(Interp& in);                                    // TextPtr on 0xFF
Value call_ext_function(Interp& in);                                // TextPtr on 0xFD
bool call_statement_function(Interp& in, Value& out);               // TextPtr on 0xFE
bool call_keyword_function(Interp& in, uint8_t token, Value& out);  // TextPtr on the token

// The entry of a code (for tests and the tables' users), or nullptr.
const FunctionEntry* function_entry(uint8_t prefix, uint8_t code);

}  // namespace tarvic
