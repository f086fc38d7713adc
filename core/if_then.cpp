// IF condition THEN/GOTO ... [ELSE ...], and ELSE met while running the THEN part. An ELSE
// belongs to the nearest unmatched IF of its line; everything after it is the ELSE part.
#include "core/control_flow.h"
#include "core/decoded_run.h"
#include "core/error.h"
#include "core/if_run.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/decoded_expr.h"
#include "values/eval.h"

namespace tarvic {

namespace {

// The branch after the THEN, GOTO or ELSE token at `token`: a line reference is a jump (after
// GOTO nothing else may follow), anything else runs as a statement. Its fetches and the jump are
// decoded once.
[[gnu::noinline]] void branch_from_text(Interp& in, uint16_t token, bool jump_only) {
  const uint32_t generation = in.ProgramGeneration;
  in.TextPtr = token;
  const uint8_t c = next_char(in);
  const bool keep = decodable(in, token);
  if (jump_only || c == cst::LineNumber || c == cst::LinePointer) {
    jump_to_line(in);
    if (keep && c == cst::LinePointer && generation == in.ProgramGeneration) {
      DecodedStatement& d = in.Decoded.branches.claim(token);
      keep_fetch(in, d);
      d.generation = generation;
    }
    return;
  }
  if (c == ':' || c == 0) return;  // an empty branch
  if (is_constant(c)) {
    execute_statement(in);
    return;
  }
  StatementHandler h = resolve_statement(in, c);
  if (keep) {
    DecodedStatement& d = in.Decoded.branches.claim(token);
    keep_fetch(in, d);
    d.handler = h;
    d.generation = generation;
  }
  h(in);
}

// The branch from its decoded form when there is one (the common case, inline in IF).
[[gnu::always_inline]] inline void take_branch(Interp& in, uint16_t token, bool jump_only) {
  if (const DecodedStatement* d = in.Decoded.branches.find(token, in.ProgramGeneration)) {
    resume_fetch(in, *d);
    if (d->handler) d->handler(in);
    return;
  }
  branch_from_text(in, token, jump_only);
}

// The position just after the ELSE that closes this IF, or the end of the line. Nested IFs
// inside the skipped text take their own ELSEs.
uint16_t find_else(const Interp& in, uint16_t p, bool& found) {
  const Workspace& ws = in.ws;
  int depth = 1;
  for (uint8_t c; (c = ws.byte(p)) != 0;) {
    if (c == tok::Rem || c == tok::Data) {
      p = statement_end_from(in, p);
      continue;
    }
    if (c == tok::If) {
      ++depth;
    } else if (c == tok::Else && --depth == 0) {
      found = true;
      return static_cast<uint16_t>(p + 1);
    }
    p = step_text_unit(in, p);
  }
  found = false;
  return p;
}

// The false condition's form for the IF whose THEN or GOTO token is at key, from the text; kept
// for the next time when the text is the program's.
[[gnu::noinline]] DecodedIf decode_if(Interp& in, uint16_t key) {
  DecodedIf n;
  n.pos = key;
  n.after = find_else(in, key, n.has_else);
  if (decodable(in, key)) {
    n.generation = in.ProgramGeneration;
    in.Decoded.ifs.claim(key) = n;
  }
  return n;
}

// IF's condition: from its decoded form when it has one, else from the text.
[[gnu::always_inline]] inline bool condition(Interp& in) {
  bool truth;
  if (condition_decoded(in, truth)) return truth;
  return is_nonzero(eval_number(in));
}

// Gives the loop's form of this IF (its fetch the one after IF, on the condition's first byte,
// with no constant) its own run (run_if_form, or its condition shape's), once its true branch
// has a form b. token is its THEN or GOTO, where the condition left the reader. Once only: a
// form so upgraded has its THEN or GOTO in `after`.
void upgrade_if(Interp& in, uint16_t token, const DecodedStatement& b) {
  DecodedStatement* s = own_form(in, stmt_if);
  if (!s || s->ops.after != 0 || s->fetch.has_constant ||
      s->fetch.text_ptr != s->fetch.last_fetch || in.TextPtr != token)
    return;
  const DecodedIf* f = in.Decoded.ifs.find(token, in.ProgramGeneration);
  const DecodedIf made = f ? *f : decode_if(in, token);
  if (made.generation != in.ProgramGeneration) return;  // not the program's text
  DecodedOperands& o = s->ops;
  o.name = s->fetch.text_ptr;
  o.after = token;
  o.body = made.after;
  o.has_else = made.has_else;
  o.branch = b.handler;
  s->fetch = b.fetch;
  s->run = run_if_form;
  link_condition(in, *s);
}

}  // namespace

// What IF does once its condition is known: from its THEN or GOTO on.
void if_branch(Interp& in, bool truth) {
  uint8_t c = current_char(in);
  if (c == ',') c = next_char(in);
  if (c != tok::Then && c != tok::Goto) raise_error(Err::Syntax);
  if (truth) {
    const uint16_t token = in.LastFetch;
    if (const DecodedStatement* b = in.Decoded.branches.find(token, in.ProgramGeneration)) {
      upgrade_if(in, token, *b);
      resume_fetch(in, *b);
      if (b->handler) b->handler(in);
      return;
    }
    branch_from_text(in, token, c == tok::Goto);
    return;
  }
  // A false condition goes on after the matching ELSE, or at the line's end: found once.
  DecodedIf made;
  const DecodedIf* d = in.Decoded.ifs.find(in.LastFetch, in.ProgramGeneration);
  if (!d) {
    made = decode_if(in, in.LastFetch);
    d = &made;
  }
  const uint16_t p = d->after;
  if (!d->has_else) {
    in.TextPtr = p;
    return;
  }
  take_branch(in, static_cast<uint16_t>(p - 1), false);
}

namespace {

// IF's form when its operands do not hold: the fetch after IF read no constant.
[[gnu::noinline]] void run_if_entered(Interp& in, const DecodedStatement& d) {
  enter_form(in, d);
  in.TextPtr = in.LastFetch = d.ops.name;
  stmt_if(in);
}

}  // namespace

void take_else(Interp& in, uint16_t p) {
  take_branch(in, static_cast<uint16_t>(p - 1), false);
}

void run_if_form(Interp& in, const DecodedStatement& d) {
  if (!plain_entry(in, d)) [[unlikely]]
    return run_if_entered(in, d);
  if (d.line_start) in.CurrentLine = d.line;
  in.TextPtr = in.LastFetch = d.ops.name;
  if_after_condition(in, d, condition(in));
}

void stmt_if(Interp& in) {
  if_branch(in, condition(in));
}

void stmt_else(Interp& in) {
  in.TextPtr = line_end_from(in, in.LastFetch);
}

}  // namespace tarvic
