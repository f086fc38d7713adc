// GOTO, GOSUB and RETURN.
#include "core/control_flow.h"
#include "core/error.h"
#include "core/event_traps.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"

namespace tarvic {

namespace {

// The terminator of the statement that holds position p, found once per program generation.
uint16_t statement_end_after(Interp& in, uint16_t p) {
  if (is_statement_end(in.ws.byte(p))) return p;  // the GOSUB ends its statement
  if (const DecodedEnd* d = in.Decoded.ends.find(p, in.ProgramGeneration)) return d->end;
  uint16_t end = statement_end_from(in, p);
  if (decodable(in, p)) {
    DecodedEnd& d = in.Decoded.ends.claim(p);
    d.end = end;
    d.generation = in.ProgramGeneration;
  }
  return end;
}

}  // namespace

void stmt_goto(Interp& in) {
  jump_to_line(in);
}

void stmt_gosub(Interp& in) {
  stack_check(in, 3);
  uint8_t c = current_char(in);
  if (c != cst::LineNumber && c != cst::LinePointer) raise_error(Err::Syntax);
  push_gosub_frame(in, in.Const.after, 0);
  jump_to_line(in);  // a failed jump drops the frame with the statement's stack
}

void stmt_return(Interp& in) {
  // Loops left open inside the subroutine are passed and discarded with it.
  uint16_t p = in.SP;
  if (in.ws.byte(static_cast<uint16_t>(p + 1)) != tok::Gosub) p = pass_loop_frames(in, p);
  in.SP = p;
  if (in.ws.byte(static_cast<uint16_t>(p + 1)) != tok::Gosub) {
    raise_error(Err::ReturnWithoutGosub);
  }
  uint16_t line = in.ws.word(static_cast<uint16_t>(p + frame::kGosubLine));
  uint16_t back = in.ws.word(static_cast<uint16_t>(p + frame::kGosubReturn));
  uint16_t trap_entry = in.ws.word(static_cast<uint16_t>(p + frame::kGosubTrap));
  in.SP = static_cast<uint16_t>(p + frame::kGosubSize);
  if (trap_entry != 0) trap_return(in, trap_entry);  // an event trap's GOSUB re-arms its entry
  // RETURN alone (the byte under TextPtr ends the statement and is no constant's last byte)
  // needs no fetch.
  const uint16_t t = in.TextPtr;
  const bool on_constant = in.Const.code != 0 && static_cast<uint16_t>(t + 1) == in.Const.after;
  if (on_constant || !is_statement_end(in.ws.byte(t))) {
    uint8_t c = current_char(in);
    if (c == cst::LineNumber || c == cst::LinePointer) {
      jump_to_line(in);
      return;
    }
    expect_statement_end(in);
  }
  in.CurrentLine = line;
  in.TextPtr = statement_end_after(in, back);  // the rest of ON ... GOSUB's list is not run
}

}  // namespace tarvic
