// Running expressions and assignments from their decoded forms (values/decoded_form.h). Each is
// a first try: it returns false, having read and changed nothing, when the text must be
// evaluated as before (the cache is off, the text is outside the program, a user function is
// running, the expression holds something that is not decoded, an array it reads does not exist
// yet, or the machine stack is too short for it).
#pragma once

#include "values/value.h"

namespace tarvic {
struct Interp;
struct DecodedStatement;

// eval_expr's: the expression at TextPtr, leaving TextPtr, LastFetch and the constant holder
// where the text evaluator leaves them.
bool eval_decoded(Interp& in, Value& out);
// IF's condition: eval_decoded followed by IF's test of the value (any nonzero number is true).
bool condition_decoded(Interp& in, bool& truth);
// LET's: the assignment whose target's first letter is at TextPtr.
bool let_decoded(Interp& in);

// IF's statement form s, its condition at s.ops.name: linked to the condition's form when that
// form is ready, and given a run straight to it (its shape's own where it has one): true; else
// left as it is.
bool link_condition(Interp& in, DecodedStatement& s);

}  // namespace tarvic
