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
#include "values/eval_state.h"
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

// Whether a name decoded earlier still names the variable it found (see decoded_statements.h).
bool still_binds(const Interp& in, const DecodedName& n) {
  return in.ws.byte(static_cast<uint16_t>(vfixed::kTypeTable + n.table_index)) == n.table_type &&
         in.values.FnDepth == 0;
}

// The decoded form of a name whose first letter stands at `letter`, read by the text path just
// now (TextPtr after it); false when it cannot be kept (no plain letter, a constant after it).
bool decode_name(const Interp& in, uint16_t letter, uint16_t addr, ValueType type, DecodedName& n) {
  uint8_t c = in.ws.byte(letter);
  if (c < 'A' || c > 'Z' || in.TextPtr != in.LastFetch || in.values.FnDepth != 0) return false;
  n.addr = addr;
  n.after = in.TextPtr;
  n.table_index = static_cast<uint8_t>(c - 'A');
  n.table_type = in.ws.byte(static_cast<uint16_t>(vfixed::kTypeTable + n.table_index));
  n.type = type;
  return true;
}

// The loop variable of the NEXT list entry at pos (just after NEXT or after a comma): its
// value's address, or 0 for a NEXT that names none. Returns with TextPtr and LastFetch after the
// name, as the text leaves them. No loop can belong to a variable that does not exist.
uint16_t next_variable_at(Interp& in, uint16_t pos) {
  if (const DecodedNext* d = in.Decoded.nexts.find(pos, in.ProgramGeneration)) {
    if (!d->named || still_binds(in, d->var)) {
      in.TextPtr = in.LastFetch = d->var.after;
      return d->var.addr;
    }
  }
  in.TextPtr = static_cast<uint16_t>(pos - 1);
  next_char(in);
  const uint16_t letter = in.TextPtr;
  const uint32_t generation = in.ProgramGeneration;
  const bool named = !is_statement_end(current_char(in));
  uint16_t var = 0;
  if (named) {
    var = find_existing_simple_var(in);
    if (var == 0) raise_error(Err::NextWithoutFor);
  }
  if (decodable(in, pos) && generation == in.ProgramGeneration) {
    DecodedName n;
    n.after = in.LastFetch;
    if (!named || decode_name(in, letter, var, ValueType::Single, n)) {
      DecodedNext& d = in.Decoded.nexts.claim(pos);
      d.named = named;
      d.var = n;
      d.generation = in.ProgramGeneration;
    }
  }
  return var;
}

// The FOR frame NEXT's variable closes: the one on top of the stack when it matches (the
// common case), else the nearest below it.
uint16_t frame_for(const Interp& in, uint16_t var) {
  const uint16_t f = in.SP;
  if (f < static_cast<uint16_t>(in.StackTop - 2) && in.ws.word(f) == frame::kForMarker &&
      (var == 0 || in.ws.word(at(f, frame::kForVar)) == var)) {
    return f;
  }
  return find_for_frame(in, in.SP, var);
}

// Advances the loop of frame f (or, starting, stores the initial value) and tells whether it
// has ended. -1, 0 or 1 from the comparison with the limit ends it when equal to the step sign.
[[gnu::always_inline]] inline bool advance(Interp& in, uint16_t f, const Number* initial) {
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

// The NEXT logic from `pos`, just after the NEXT keyword. Starting a loop, FOR comes here with
// the initial value to store in place of the first step.
void run_next(Interp& in, uint16_t pos, const Number* initial) {
  for (;;) {
    uint16_t var = next_variable_at(in, pos);
    uint16_t f = frame_for(in, var);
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
    initial = nullptr;
  }
}

// A loop value in the loop's type; an integer made single (the common FOR I=1 TO 10 of a
// single variable) is exact and needs no overflow check.
Number to_loop_type(Interp& in, const Number& n, ValueType t) {
  if (n.type == ValueType::Integer && t == ValueType::Single)
    return Number::single(int_to_single(n.i));
  return number_to_type(in, n, t);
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
  // A decoded form gives the variable, the body and the partner NEXT; the values are always
  // evaluated from the text. The generation is checked again after each evaluation, which may
  // run machine code that rewrites the program.
  const uint16_t key = in.TextPtr;
  const uint32_t generation = in.ProgramGeneration;
  const DecodedFor* d = in.Decoded.fors.find(key, generation);
  if (d && !still_binds(in, d->var)) d = nullptr;
  VarRef v;
  DecodedName name;
  if (d) {
    v = {d->var.addr, d->var.type};
    in.TextPtr = in.LastFetch = d->var.after;
  } else {
    v = find_var(in, VarMode::SimpleOnly);
    if (!decodable(in, key) || !decode_name(in, key, v.addr, v.type, name)) name.addr = 0;
  }
  Value first = eval_expect_eq(in);
  if (v.type == ValueType::String) raise_error(Err::TypeMismatch);
  Number initial = to_loop_type(in, require_number(first), v.type);
  const bool same_text = generation == in.ProgramGeneration;
  uint16_t body = d && same_text ? d->body : statement_end_from(in, in.LastFetch);
  drop_old_loop(in, v.addr, body);
  stack_check(in, 8);
  if (current_char(in) != tok::To) raise_error(Err::Syntax);
  next_char(in);
  if (v.type == ValueType::Double) raise_error(Err::TypeMismatch);
  Number limit = to_loop_type(in, eval_number(in), v.type);
  Number step = Number::integer(1);
  if (current_char(in) == tok::Step) {
    next_char(in);
    step = eval_number(in);
  }
  step = to_loop_type(in, step, v.type);
  expect_statement_end(in);
  uint16_t for_line = in.CurrentLine;
  Partner next;
  if (d && generation == in.ProgramGeneration) {
    next = {d->next_pos, d->next_line};
  } else {
    next = scan_for_partner(in, body, LoopKind::ForNext);
    if (!d && name.addr != 0 && generation == in.ProgramGeneration) {
      DecodedFor& n = in.Decoded.fors.claim(key);
      n.var = name;
      n.body = body;
      n.next_pos = next.pos;
      n.next_line = next.line;
      n.generation = generation;
    }
  }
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

  run_next(in, next.pos, &initial);
}

// NEXT from its decoded form when it closes the loop on top of the stack (the common case):
// what run_next does for one entry of the list, with the text walks and searches left out.
void stmt_next(Interp& in) {
  const uint16_t pos = after_statement_token(in);
  const DecodedNext* d = in.Decoded.nexts.find(pos, in.ProgramGeneration);
  const uint16_t f = in.SP;
  const Workspace& ws = in.ws;
  if (d == nullptr || (d->named && !still_binds(in, d->var)) ||
      f >= static_cast<uint16_t>(in.StackTop - 2) || ws.word(f) != frame::kForMarker ||
      (d->var.addr != 0 && ws.word(at(f, frame::kForVar)) != d->var.addr) ||
      ws.word(at(f, frame::kForNext)) != pos) [[unlikely]] {
    run_next(in, pos, nullptr);
    return;
  }
  in.TextPtr = in.LastFetch = d->var.after;
  if (!advance(in, f, nullptr)) {
    in.CurrentLine = ws.word(at(f, frame::kForLine));
    in.TextPtr = ws.word(at(f, frame::kForBody));
    return;
  }
  in.SP = at(f, frame::kForSize);
  if (current_char(in) != ',') return;
  run_next(in, static_cast<uint16_t>(in.LastFetch + 1), nullptr);
}

}  // namespace tarvic
