// ON: ON ERROR GOTO, ON n GOTO/GOSUB with its list of line references, and the hand-over of
// the ON event forms.
#include "core/on_statement.h"

#include "core/control_flow.h"
#include "core/error.h"
#include "core/error_handling.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "core/trap_statements.h"
#include "values/eval.h"

namespace tarvic {

namespace {

// KEY, COM, STRIG, TIMER, PLAY or PEN: the word names an event source.
bool names_event_source(const Interp& in, uint16_t p) {
  uint8_t c = in.ws.byte(p), d = in.ws.byte(static_cast<uint16_t>(p + 1));
  if (c == tok::Key) return true;
  if (c == kPrefixExtStatement) {
    return d == tok::xstmt::Com || d == tok::xstmt::Timer || d == tok::xstmt::Play;
  }
  return c == kPrefixFunction && (d == tok::fn::Strig || d == tok::fn::Pen);
}

bool is_line_ref(uint8_t c) {
  return c == cst::LineNumber || c == cst::LinePointer;
}

// The list after the GOTO or GOSUB token at `token`, made once: every entry a line reference,
// the list ending its statement. False (nothing made) for anything else, which the text reports.
bool decode_list(Interp& in, uint16_t token, DecodedOn& d) {
  const Workspace& ws = in.ws;
  uint16_t p = static_cast<uint16_t>(token + 1);
  for (;;) {
    while (is_blank(ws.byte(p))) ++p;
    if (!is_line_ref(ws.byte(p)) || d.count == d.refs.size()) return false;
    d.refs[d.count++] = p;
    p = static_cast<uint16_t>(p + 3);
    while (is_blank(ws.byte(p))) ++p;
    if (ws.byte(p) != ',') return is_statement_end(ws.byte(p));
    ++p;
  }
}

// Takes entry n of a decoded list when it is already a line pointer: the reference's fetch, then
// the GOSUB frame and the jump as the text gives them. False: the text runs it.
bool take_decoded(Interp& in, uint8_t n, bool gosub) {
  const uint16_t token = in.LastFetch;
  const DecodedOn* d = in.Decoded.ons.find(token, in.ProgramGeneration);
  if (!d) {
    if (!decodable(in, token)) return false;
    DecodedOn made;
    made.pos = token;
    if (!decode_list(in, token, made)) return false;
    made.generation = in.ProgramGeneration;
    d = &(in.Decoded.ons.claim(token) = made);
  }
  if (n == 0 || n > d->count) return false;
  const uint16_t p = d->refs[n - 1];
  if (in.ws.byte(p) != cst::LinePointer) return false;  // a line number: looked up by the text
  if (gosub) stack_check(in, 3);
  const uint16_t target = in.ws.word(static_cast<uint16_t>(p + 1));
  ConstHolder& k = in.Const;
  k.code = cst::LinePointer;
  k.type = ValueType::Integer;
  k.value = Number::integer(static_cast<int16_t>(target));
  k.word = target;
  k.after = static_cast<uint16_t>(p + 3);
  in.LastFetch = p;
  if (gosub) push_gosub_frame(in, k.after, 0);
  in.TextPtr = target;
  return true;
}

}  // namespace

void stmt_on(Interp& in) {
  if (in.ws.byte(in.TextPtr) == tok::Error) {
    next_char(in);
    on_error_goto(in);
    return;
  }
  if (names_event_source(in, in.TextPtr)) {
    on_event_gosub(in);  // ON KEY(n), COM(n), STRIG(n), TIMER(s), PLAY(n), PEN ... GOSUB
    return;
  }
  on_goto_gosub(in);
}

void on_goto_gosub(Interp& in) {
  uint8_t n = eval_byte(in);
  uint8_t how = current_char(in);
  if (how != tok::Goto && how != tok::Gosub) raise_error(Err::Syntax);
  if (take_decoded(in, n, how == tok::Gosub)) return;
  if (how == tok::Gosub) stack_check(in, 3);
  uint8_t c = next_char(in);
  for (unsigned k = 1;; ++k) {
    if (!is_line_ref(c)) raise_error(Err::Syntax);
    if (k == n) {
      if (how == tok::Gosub) {
        push_gosub_frame(in, in.Const.after, 0);
      }
      jump_to_line(in);
      return;
    }
    if (next_char(in) != ',') break;
    c = next_char(in);
  }
  expect_statement_end(in);
}

}  // namespace tarvic
