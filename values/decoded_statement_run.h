// LET and IF run straight from their statement forms (core/decoded_statements.h) to the forms of
// their assignment and condition (values/decoded_form.h): what every such run checks and does
// before the form's operations. values/decoded_expr.cpp links the two forms; the shapes of
// values/decoded_num.cpp have runs of their own that fall back to the ones declared here.
#pragma once
#include "core/decoded_statements.h"
#include "core/interp.h"
#include "values/decoded_common.h"
#include "values/decoded_form.h"

namespace tarvic {

// A bound form that runs now: ready under the variables' stamp for its kind, with room on
// both stacks.
[[gnu::always_inline]] inline bool runs_now(const Interp& in, const DecodedForm& f,
                                            DecodedForm::Kind kind) {
  return f.ready[static_cast<uint8_t>(kind)] == in.values.var_cache.stamp &&
         decoded::room_for(in, f.need);
}

// runs_now for a statement's own run, outside any expression: the host stack is not looked at
// (no evaluator level is open), so the run calls nothing to know. False inside an expression,
// where the caller goes the way that checks the host stack too.
[[gnu::always_inline]] inline bool runs_at_top(const Interp& in, const DecodedForm& f,
                                               DecodedForm::Kind kind) {
  return f.ready[static_cast<uint8_t>(kind)] == in.values.var_cache.stamp &&
         in.values.EvalDepth == 0 && uint32_t{in.SP} > uint32_t{in.StackLimit} + f.need;
}

// The run of a form found ready or made ready begins here, by whichever routine runs it.
[[gnu::always_inline]] inline void enter(Interp& in, const DecodedForm& f) {
  if (f.clear_first) in.SuppressOverflowMessage = false;
  ++in.values.decoded.runs;
}

// The form a LET's or IF's statement form was linked to (made under the statement's generation,
// so it stands while the statement is found).
inline DecodedForm& linked_form(const DecodedStatement& d) {
  return *static_cast<DecodedForm*>(const_cast<void*>(d.ops.payload));
}

// LET's run through its form's routine, whatever it is; it runs as the plain run would where
// the form is not ready.
[[gnu::noinline]] void run_let_statement(Interp& in, const DecodedStatement& d);

}  // namespace tarvic
