// FOR and NEXT. FOR finds its partner NEXT once per execution of the statement and keeps the
// loop in a frame; each pass of NEXT adds the step in the loop's own type and goes straight
// back to the body position kept there. A loop's identity is the position of its NEXT.
#include <cstring>

#include "core/control_flow.h"
#include "core/error.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/variables.h"

namespace tarvic {

namespace {

uint16_t at(uint16_t f, uint16_t field) {
  return static_cast<uint16_t>(f + field);
}

// Frame fields and variables are little-endian, as the host's words (core/workspace.h).
Single load_single(const Workspace& ws, uint16_t p) {
  Single s;
  std::memcpy(&s.bits, ws.data() + p, 4);
  return s;
}
void store_single(Workspace& ws, uint16_t p, Single s) {
  std::memcpy(ws.data() + p, &s.bits, 4);
}

uint8_t sign_code(const Number& step) {
  int sign = num_sign(step);
  return sign > 0 ? frame::kSignPositive : sign < 0 ? frame::kSignNegative : frame::kSignZero;
}

// The loop variable named at TextPtr: its value's address. No loop can belong to a variable
// that does not exist.
uint16_t next_variable(Interp& in) {
  uint16_t var = find_existing_simple_var(in);
  if (var == 0) raise_error(Err::NextWithoutFor);
  return var;
}

// Advances the loop of frame f (or, starting, stores the initial value) and tells whether it
// has ended. -1, 0 or 1 from the comparison with the limit ends it when equal to the step sign.
bool advance(Interp& in, uint16_t f, const Number* initial) {
  Workspace& ws = in.ws;
  uint16_t var = ws.word(at(f, frame::kForVar));
  uint16_t sign_type = ws.word(at(f, frame::kForSign));
  int cmp;
  if ((sign_type >> 8) == frame::kTypeInteger) {
    int32_t v = initial ? initial->i
                        : int32_t{static_cast<int16_t>(ws.word(var))} +
                              static_cast<int16_t>(ws.word(at(f, frame::kForIntStep)));
    if (v < -32768 || v > 32767) raise_error(Err::Overflow);
    ws.set_word(var, static_cast<uint16_t>(v));
    int32_t limit = static_cast<int16_t>(ws.word(at(f, frame::kForIntLimit)));
    cmp = (v > limit) - (v < limit);
  } else {
    Single v = initial ? initial->s
                       : checked(in, single_add(load_single(ws, var),
                                                load_single(ws, at(f, frame::kForStep))));
    store_single(ws, var, v);
    cmp = single_compare(v, load_single(ws, at(f, frame::kForLimit)));
  }
  uint8_t sign = static_cast<uint8_t>(sign_type);
  return (cmp > 0 && sign == frame::kSignPositive) || (cmp < 0 && sign == frame::kSignNegative);
}

// The NEXT logic from `pos`, just after the NEXT keyword, with TextPtr on what follows it.
// Starting a loop, FOR comes here with the initial value to store in place of the first step.
void run_next(Interp& in, uint16_t pos, const Number* initial) {
  for (;;) {
    uint16_t var = is_statement_end(current_char(in)) ? 0 : next_variable(in);
    uint16_t f = find_for_frame(in, in.SP, var);
    if (f == 0 || in.ws.word(at(f, frame::kForNext)) != pos) raise_error(Err::NextWithoutFor);
    in.SP = f;  // loops opened inside this one are closed with it
    if (!advance(in, f, initial)) {
      in.CurrentLine = in.ws.word(at(f, frame::kForLine));
      in.TextPtr = in.ws.word(at(f, frame::kForBody));
      return;
    }
    in.SP = at(f, frame::kForSize);
    if (current_char(in) != ',') return;
    pos = static_cast<uint16_t>(in.LastFetch + 1);
    next_char(in);
    initial = nullptr;
  }
}

// Cuts the stack below an earlier loop of this same FOR statement (the frames above it go too).
void drop_old_loop(Interp& in, uint16_t var, uint16_t body) {
  for (uint16_t f = find_for_frame(in, in.SP, var); f != 0;
       f = find_for_frame(in, at(f, frame::kForSize), var)) {
    if (in.ws.word(at(f, frame::kForBody)) == body) {
      in.SP = at(f, frame::kForSize);
      return;
    }
  }
}

}  // namespace

void stmt_for(Interp& in) {
  VarRef v = find_var(in, VarMode::SimpleOnly);
  Value first = eval_expect_eq(in);
  if (v.type == ValueType::String) raise_error(Err::TypeMismatch);
  Number initial = number_to_type(in, require_number(first), v.type);
  uint16_t body = statement_end_from(in, in.LastFetch);
  drop_old_loop(in, v.addr, body);
  stack_check(in, 8);
  if (current_char(in) != tok::To) raise_error(Err::Syntax);
  next_char(in);
  if (v.type == ValueType::Double) raise_error(Err::TypeMismatch);
  Number limit = number_to_type(in, eval_number(in), v.type);
  Number step = Number::integer(1);
  if (current_char(in) == tok::Step) {
    next_char(in);
    step = eval_number(in);
  }
  step = number_to_type(in, step, v.type);
  expect_statement_end(in);
  uint16_t for_line = in.CurrentLine;
  Partner next = scan_for_partner(in, body, LoopKind::ForNext);
  in.CurrentLine = next.line;

  bool integer = v.type == ValueType::Integer;
  push_word(in, body);
  push_word(in, for_line);
  if (integer) {
    push_word(in, static_cast<uint16_t>(limit.i));
    push_word(in, static_cast<uint16_t>(step.i));
    push_word(in, 0);
    push_word(in, 0);
  } else {
    push_word(in, static_cast<uint16_t>(limit.s.bits >> 16));
    push_word(in, static_cast<uint16_t>(limit.s.bits));
    push_word(in, static_cast<uint16_t>(step.s.bits >> 16));
    push_word(in, static_cast<uint16_t>(step.s.bits));
  }
  push_word(in, static_cast<uint16_t>((integer ? frame::kTypeInteger : frame::kTypeSingle) << 8 |
                                      sign_code(step)));
  push_word(in, next.pos);
  push_word(in, v.addr);
  push_word(in, frame::kForMarker);

  in.TextPtr = static_cast<uint16_t>(next.pos - 1);
  next_char(in);
  run_next(in, next.pos, &initial);
}

void stmt_next(Interp& in) {
  run_next(in, after_statement_token(in), nullptr);
}

}  // namespace tarvic
