// Running string expressions and string assignments from decoded forms kept beside the text
// (values/decoded_string.cpp), as values/decoded_expr.h does for numeric ones. Each entry is a
// first try: it returns false, having read and changed nothing, when the text must be
// evaluated as before (the cache is off, the text is outside the program, a user function is
// running, the expression holds something the forms do not cover, an array it names does not
// exist yet, or the machine stack is too short for it).
#pragma once
#include "values/value.h"

namespace tarvic {
struct Interp;

// eval_expr's, after the numeric form declined: the expression at TextPtr.
bool eval_string_decoded(Interp& in, Value& out);
// LET's, after the numeric form declined: the string assignment whose target's first letter
// is at TextPtr.
bool let_string_decoded(Interp& in);

}  // namespace tarvic
