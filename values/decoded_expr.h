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
struct DecodedForm;

// eval_expr's: the expression at TextPtr, leaving TextPtr, LastFetch and the constant holder
// where the text evaluator leaves them.
bool eval_decoded(Interp& in, Value& out);
// IF's condition: eval_decoded followed by IF's test of the value (any nonzero number is true).
bool condition_decoded(Interp& in, bool& truth);
// LET's: the assignment whose target's first letter is at TextPtr.
bool let_decoded(Interp& in);

// The numeric expression at pos as a string form runs it: its form, once eval_decoded has run
// it there (nullptr before, or where it has none), and that form run where eval_decoded would
// run it now (false otherwise, having done nothing). A form stands for the program generation
// it was made under.
DecodedForm* expression_form(Interp& in, uint16_t pos);
bool eval_form(Interp& in, DecodedForm& f, Value& out);

// IF's statement form s, its condition at s.ops.name: linked to the condition's form when that
// form is ready, and given a run straight to it (its shape's own where it has one): true; else
// left as it is.
bool link_condition(Interp& in, DecodedStatement& s);

}  // namespace tarvic
