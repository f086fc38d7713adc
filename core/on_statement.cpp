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
