// The evaluator's bodies for SQR, SIN, COS, TAN, ATN, LOG, EXP and RND, and the RANDOMIZE
// statement: they read the interpreter's state (the /D option, the RND seed) and report the
// math routines' statuses through the evaluator's one policy.
#pragma once
#include <cstdint>

#include "values/function_table.h"
#include "values/number.h"

namespace tarvic {
struct Interp;

Value fn_sqr(Interp& in, FnArgs& a);
Value fn_sin(Interp& in, FnArgs& a);
Value fn_cos(Interp& in, FnArgs& a);
Value fn_tan(Interp& in, FnArgs& a);
Value fn_atn(Interp& in, FnArgs& a);
Value fn_log(Interp& in, FnArgs& a);
Value fn_exp(Interp& in, FnArgs& a);
Value fn_rnd(Interp& in, FnArgs& a);

// The routine of a function code (tok::fn) for a single argument, where the body always gives a
// single: SQR SIN COS TAN ATN LOG EXP ABS INT FIX. Its result reported through checked() is
// exactly the single the body returns, with what the body raises or prints; the caller has
// already called begin_quiet_arith, as the function table does. nullptr for every other code.
using SingleFunction = SingleResult (*)(Single);
SingleFunction single_function(uint8_t code);

// RANDOMIZE [n] (0xB9); without n it asks for the seed on the console.
void stmt_randomize(Interp& in);

}  // namespace tarvic
