// IF condition THEN/GOTO ... [ELSE ...], and ELSE met while running the THEN part. An ELSE
// belongs to the nearest unmatched IF of its line; everything after it is the ELSE part.
#include "core/control_flow.h"
#include "core/error.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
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

}  // namespace

void stmt_if(Interp& in) {
  bool truth = is_nonzero(eval_number(in));
  uint8_t c = current_char(in);
  if (c == ',') c = next_char(in);
  if (c != tok::Then && c != tok::Goto) raise_error(Err::Syntax);
  if (truth) {
    take_branch(in, in.LastFetch, c == tok::Goto);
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

void stmt_else(Interp& in) {
  in.TextPtr = line_end_from(in, in.LastFetch);
}

}  // namespace tarvic
