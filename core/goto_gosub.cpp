// GOTO, GOSUB and RETURN.
#include <cstring>

#include "core/control_flow.h"
#include "core/decoded_run.h"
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

// Whether a form's fetch stopped on a line reference already converted to a pointer, as
// current_char sees it: the reader on the constant's last byte.
bool fetched_pointer(const TextState& f) {
  return f.has_constant && f.constant.code == cst::LinePointer &&
         static_cast<uint16_t>(f.text_ptr + 1) == f.constant.after;
}

// GOTO's and GOSUB's own runs, for a line reference already a pointer: what the handlers do
// with the fetch put back, without looking at the text again.
void run_goto_form(Interp& in, const DecodedStatement& d) {
  if (!plain_entry(in, d)) [[unlikely]]
    return run_entered(in, d);
  if (d.line_start) in.CurrentLine = d.line;
  restore_reader(in, d.fetch);
  in.TextPtr = d.fetch.constant.word;
}

void run_gosub_form(Interp& in, const DecodedStatement& d) {
  if (!plain_entry(in, d)) [[unlikely]]
    return run_entered(in, d);
  if (d.line_start) in.CurrentLine = d.line;
  restore_reader(in, d.fetch);
  stack_check(in, 3);
  push_gosub_frame(in, d.fetch.constant.after, 0);
  in.TextPtr = d.fetch.constant.word;
}

// Gives the loop's form of a GOTO or GOSUB whose reference is a pointer its run.
void upgrade_jump(Interp& in, StatementHandler h, DecodedRun run) {
  DecodedStatement* s = own_form(in, h);
  if (s && fetched_pointer(s->fetch)) s->run = run;
}

// RETURN to the middle of a statement (after ON ... GOSUB's line reference): on at its end.
[[gnu::noinline]] void return_inside(Interp& in, uint16_t back) {
  in.TextPtr = statement_end_after(in, back);
}

// RETURN alone's own run, for the common frame: a GOSUB frame on top of the stack with no trap
// entry, and no constant ending where RETURN's fetch stopped (then the text path reads a line
// reference from it). Anything else goes to stmt_return.
void run_return_form(Interp& in, const DecodedStatement& d) {
  const uint16_t p = in.SP;
  uint64_t head;
  std::memcpy(&head, in.ws.data() + p, sizeof head);
  const uint16_t t = d.fetch.text_ptr;
  if (!plain_entry(in, d) || static_cast<uint8_t>(head >> 8) != tok::Gosub ||
      static_cast<uint16_t>(head >> 16) != 0 ||
      (in.Const.code != 0 && static_cast<uint16_t>(t + 1) == in.Const.after)) [[unlikely]]
    return run_entered(in, d);
  in.LastFetch = t;
  in.SP = static_cast<uint16_t>(p + frame::kGosubSize);
  in.CurrentLine = static_cast<uint16_t>(head >> 32);
  const uint16_t back = static_cast<uint16_t>(head >> 48);
  if (!is_statement_end(in.ws.byte(back))) [[unlikely]]
    return return_inside(in, back);
  in.TextPtr = back;
}

}  // namespace

void stmt_goto(Interp& in) {
  jump_to_line(in);
  upgrade_jump(in, stmt_goto, run_goto_form);
}

void stmt_gosub(Interp& in) {
  stack_check(in, 3);
  uint8_t c = current_char(in);
  if (c != cst::LineNumber && c != cst::LinePointer) raise_error(Err::Syntax);
  push_gosub_frame(in, in.Const.after, 0);
  jump_to_line(in);  // a failed jump drops the frame with the statement's stack
  upgrade_jump(in, stmt_gosub, run_gosub_form);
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
  if (DecodedStatement* s = own_form(in, stmt_return);
      s && !s->fetch.has_constant && is_statement_end(in.ws.byte(s->fetch.text_ptr)) &&
      s->fetch.last_fetch == s->fetch.text_ptr)
    s->run = run_return_form;
}

}  // namespace tarvic
