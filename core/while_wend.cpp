// WHILE and WEND. WHILE finds its WEND once per program generation (its decoded form); each
// pass then goes straight to the condition position kept in the frame.
#include "core/control_flow.h"
#include "core/error.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/eval.h"

namespace tarvic {

namespace {

void continue_after(Interp& in, uint16_t pos) {
  in.TextPtr = static_cast<uint16_t>(pos - 1);
  next_char(in);
}

// With the line, condition and end words pushed: evaluates the condition at cond and either
// pushes the marker (the body runs) or drops the words and continues at endpos in endline.
void test_condition(Interp& in, uint16_t cond, uint16_t endpos, uint16_t endline) {
  continue_after(in, cond);
  if (is_nonzero(eval_number(in))) {
    push_word(in, frame::kWhileMarker);
    return;
  }
  in.SP = static_cast<uint16_t>(in.SP + frame::kWhileSize - 2);
  in.CurrentLine = endline;
  continue_after(in, endpos);
}

}  // namespace

void stmt_while(Interp& in) {
  uint16_t cond = after_statement_token(in);
  Partner wend;
  if (const DecodedWhile* d = in.Decoded.whiles.find(cond, in.ProgramGeneration)) {
    wend = {d->wend_pos, d->wend_line};
  } else {
    wend = scan_for_partner(in, cond, LoopKind::WhileWend);
    if (decodable(in, cond)) {
      DecodedWhile& n = in.Decoded.whiles.claim(cond);
      n.wend_pos = wend.pos;
      n.wend_line = wend.line;
      n.generation = in.ProgramGeneration;
    }
  }
  if (uint16_t old = find_while_frame(in, wend.pos)) {
    in.SP = static_cast<uint16_t>(old + frame::kWhileSize);
  }
  push_word(in, in.CurrentLine);
  push_word(in, cond);
  push_word(in, wend.pos);
  test_condition(in, cond, wend.pos, wend.line);
}

void stmt_wend(Interp& in) {
  expect_statement_end(in);
  uint16_t endpos = after_statement_token(in);
  uint16_t f = find_while_frame(in, endpos);
  if (f == 0) raise_error(Err::WendWithoutWhile);
  uint16_t endline = in.CurrentLine;
  in.SP = static_cast<uint16_t>(f + 2);
  in.CurrentLine = in.ws.word(static_cast<uint16_t>(f + frame::kWhileLine));
  test_condition(in, in.ws.word(static_cast<uint16_t>(f + frame::kWhileCond)), endpos, endline);
}

}  // namespace tarvic
