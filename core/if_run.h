// IF's run from its statement form (core/if_then.cpp), and what every such run does once the
// condition is known: a condition form of its own (values/decoded_num.cpp) ends here too.
#pragma once
#include <cstdint>

#include "core/decoded_statements.h"
#include "core/interp.h"
#include "core/text_reader.h"

namespace tarvic {

// IF's own run: the condition from the text (its decoded form when it has one), then the rest.
[[gnu::noinline]] void run_if_form(Interp& in, const DecodedStatement& d);

// IF from its THEN or GOTO on, the condition known: the text's way.
[[gnu::noinline]] void if_branch(Interp& in, bool truth);
// The ELSE part whose first byte follows p - 1.
[[gnu::noinline]] void take_else(Interp& in, uint16_t p);

// IF's true branch that is a statement, its fetch put back: its handler, or a LET's form run
// straight (values/decoded_expr.cpp).
void run_branch(Interp& in, const DecodedStatement& d);

// IF's true branch from the copy of its form: the fetch put back, then the statement, or
// nothing more for a jump.
[[gnu::always_inline]] inline void run_true_branch(Interp& in, const DecodedStatement& d) {
  restore_reader(in, d.fetch);
  if (d.ops.branch) run_branch(in, d);
}

// IF from its THEN or GOTO on, the reader having stood there as before: the true branch from
// the copy of its form, or the false path, without looking either up. Every path moves
// TextPtr on itself.
[[gnu::always_inline]] inline void if_from_token(Interp& in, const DecodedStatement& d,
                                                 bool truth) {
  const DecodedOperands& o = d.ops;
  if (truth) return run_true_branch(in, d);
  in.LastFetch = o.after;
  if (!o.has_else) {
    in.TextPtr = o.body;
    return;
  }
  take_else(in, o.body);
}

// The condition left the reader where it stood before (TextPtr on the THEN or GOTO, the holder
// not current there): if_from_token. Else the text's way.
[[gnu::always_inline]] inline void if_after_condition(Interp& in, const DecodedStatement& d,
                                                      bool truth) {
  const uint16_t t = d.ops.after;
  if (in.TextPtr != t || (in.Const.code != 0 && static_cast<uint16_t>(t + 1) == in.Const.after))
      [[unlikely]]
    return if_branch(in, truth);
  if_from_token(in, d, truth);
}

}  // namespace tarvic
