// The evaluator's bodies for SQR, SIN, COS, TAN, ATN, LOG, EXP and RND, and the RANDOMIZE
// statement: they read the interpreter's state (the /D option, the RND seed) and report the
// math routines' statuses through the evaluator's one policy.
#pragma once
#include "values/function_table.h"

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

// RANDOMIZE [n] (0xB9); without n it asks for the seed on the console.
void stmt_randomize(Interp& in);

}  // namespace tarvic
