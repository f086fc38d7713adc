// FOR and NEXT. FOR finds its partner NEXT once per execution of the statement and keeps the
// loop in a frame; each pass of NEXT adds the step in the loop's own type and goes straight
// back to the body position kept there. A loop's identity is the position of its NEXT.
#include <cstring>

#include "core/control_flow.h"
#include "core/decoded_run.h"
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

// The frame head NEXT compares: marker, variable (0 for a NEXT that names none: not compared),
// the NEXT position, the step's sign and the loop's type, as the frame's first eight bytes hold
// them.
uint64_t next_head(uint16_t var, uint16_t pos, uint16_t sign_type) {
  return uint64_t{frame::kForMarker} | uint64_t{var} << 16 | uint64_t{pos} << 32 |
         uint64_t{sign_type} << 48;
}
uint64_t next_head_mask(uint16_t var) {
  return var ? ~0ull : ~0xFFFF'0000ull;
}

// After the last pass: the frame goes, and a list (NEXT J,I) goes on with its next entry.
[[gnu::noinline]] void next_done(Interp& in, uint16_t f) {
  in.SP = at(f, frame::kForSize);
  if (current_char(in) != ',') return;
  run_next(in, static_cast<uint16_t>(in.LastFetch + 1), nullptr);
}

// The pass of frame f (on top of the stack, TextPtr after the NEXT's variable) as advance
// makes it: where a run below leaves the arithmetic's rare cases.
[[gnu::noinline]] void next_pass(Interp& in, uint16_t f) {
  if (!advance(in, f, nullptr)) {
    in.CurrentLine = in.ws.word(at(f, frame::kForLine));
    in.TextPtr = in.ws.word(at(f, frame::kForBody));
    return;
  }
  next_done(in, f);
}

bool form_binds(const Interp& in, const DecodedOperands& o) {
  return o.var == 0 ||
         (in.ws.byte(static_cast<uint16_t>(vfixed::kTypeTable + o.table_index)) == o.table_type &&
          in.values.FnDepth == 0);
}

// NEXT's own runs, one for each loop type and direction of the step: the frame on top of the
// stack checked with one compare (the head above), the variable's binding with another, then
// the pass as advance makes it, reading the frame's fields in place. Anything else goes to
// stmt_next, which makes the form again from the frame it finds.
// The passes of an empty loop after the first, the NEXT being run again each time (its
// statement counted down already): the value and the test of each pass on the host, the
// variable's bytes and the reader written once when the passes stop, where nothing could look
// at them between. False, the variable holding the value the next pass starts from and
// nothing else written, where that pass must run as run_next_form makes it (a single limit of
// no host value, a sum the host does not give as the format does, an integer leaving the
// integers); true when the loop must look (the state of a pass that goes on) or the last pass
// ended the loop.
enum class Passes : uint8_t { Fault, Look, Done };

// The passes of an empty loop after the first, the NEXT being run again each time (each pass
// counted down before it runs): the value and the test of each pass on the host, the variable's
// bytes and the reader written once when the passes stop, where nothing could look at them in
// between. Fault: the pass at hand must run as run_next_form makes it (a sum the host does not
// give as the format does, an integer leaving the integers, a single limit of no host value),
// the variable holding the value that pass starts from. Look: the pass at hand went on and the
// loop must look, the state a pass that goes on leaves. Done: the pass at hand ended the loop.
// The passes on a value of the host: next(value, sum) false where the pass must fault.
template <bool Up, class T, class Next>
Passes count_passes(T& value, T limit, uint32_t& countdown, Next next) {
  for (;;) {
    T sum;
    if (!next(value, sum)) return Passes::Fault;
    value = sum;
    if (Up ? sum > limit : sum < limit) return Passes::Done;
    if (countdown <= 1) return Passes::Look;
    --countdown;
  }
}

template <bool Integer, bool Up>
Passes empty_passes(Interp& in, uint8_t* var, const uint8_t* fr) {
  uint32_t countdown = in.layer.look_countdown;  // kept here: written back once
  Passes end;
  if constexpr (Integer) {
    int16_t v, step, limit;
    std::memcpy(&v, var, 2);
    std::memcpy(&step, fr + frame::kForIntStep, 2);
    std::memcpy(&limit, fr + frame::kForIntLimit, 2);
    int32_t value = v;
    end = count_passes<Up>(value, int32_t{limit}, countdown, [step](int32_t a, int32_t& sum) {
      sum = a + step;
      return sum >= -32768 && sum <= 32767;
    });
    v = static_cast<int16_t>(value);
    std::memcpy(var, &v, 2);
  } else {
    using namespace single_detail;
    Single v, step, limit;
    std::memcpy(&v.bits, var, 4);
    std::memcpy(&step.bits, fr + frame::kForStep, 4);
    std::memcpy(&limit.bits, fr + frame::kForLimit, 4);
    if (exponent(limit) < kLowestHostExponent) return Passes::Fault;
    // Both normal on the host from here: their order is the values' order, whatever the signs.
    const float h_step = to_host(step);
    float value = to_host(v);
    end = count_passes<Up>(value, to_host(limit), countdown, [h_step](float a, float& sum) {
      sum = a + h_step;
      return host_result_kept(sum, true);
    });
    from_host(value, v);  // every value kept was tested
    std::memcpy(var, &v.bits, 4);
  }
  in.layer.look_countdown = countdown;
  return end;
}

template <bool Integer, bool Up>
void run_next_form(Interp& in, const DecodedStatement& d);

// An empty loop's passes after the first (that pass went on, and the next one is counted down
// already), and where they stop.
template <bool Integer, bool Up>
[[gnu::noinline]] void run_empty_loop(Interp& in, const DecodedStatement& d) {
  uint8_t* const ws = in.ws.data();
  const uint16_t f = in.SP;
  const uint16_t var = in.ws.word(static_cast<uint16_t>(f + frame::kForVar));
  switch (empty_passes<Integer, Up>(in, ws + var, ws + f)) {
    case Passes::Fault:
      return run_next_form<Integer, Up>(in, d);  // that pass: the checks hold as they did
    case Passes::Look:
      return;
    case Passes::Done:
      if (d.line_start) in.CurrentLine = d.line;
      in.TextPtr = in.LastFetch = d.ops.after;
      return next_done(in, f);
  }
}

template <bool Integer, bool Up>
void run_next_form(Interp& in, const DecodedStatement& d) {
  const DecodedOperands& o = d.ops;
  const uint16_t f = in.SP;
  uint8_t* const ws = in.ws.data();
  const uint8_t* const fr = ws + f;
  uint64_t head;
  std::memcpy(&head, fr, sizeof head);
  if (((head ^ o.frame_head) & o.frame_mask) != 0 || f >= static_cast<uint16_t>(in.StackTop - 2) ||
      !form_binds(in, o) || !plain_entry(in, d)) [[unlikely]] {
    return run_entered(in, d);
  }
  uint8_t* const var = ws + static_cast<uint16_t>(head >> 16);
  if (d.line_start) in.CurrentLine = d.line;
  in.LastFetch = o.after;
  bool done;
  if constexpr (Integer) {
    int16_t v, step, limit;
    std::memcpy(&v, var, 2);
    std::memcpy(&step, fr + frame::kForIntStep, 2);
    std::memcpy(&limit, fr + frame::kForIntLimit, 2);
    const int32_t next = int32_t{v} + step;
    if (next < -32768 || next > 32767) [[unlikely]] {
      in.TextPtr = o.after;
      return next_pass(in, f);
    }
    v = static_cast<int16_t>(next);
    std::memcpy(var, &v, 2);
    done = Up ? v > limit : v < limit;
  } else {
    // The host path of single_add and of single_compare; their other cases in next_pass.
    using namespace single_detail;
    Single v, step, limit, r;
    std::memcpy(&v.bits, var, 4);
    std::memcpy(&step.bits, fr + frame::kForStep, 4);
    std::memcpy(&limit.bits, fr + frame::kForLimit, 4);
    if (!from_host(to_host(v) + to_host(step), r) || ((r.bits + 1) & 0x7FFFFFu) == 0 ||
        ((r.bits ^ limit.bits) & 0x800000u) != 0 || limit.bits < 1u << 24) [[unlikely]] {
      in.TextPtr = o.after;
      return next_pass(in, f);
    }
    std::memcpy(var, &r.bits, 4);
    const uint32_t flip = static_cast<uint32_t>(static_cast<int32_t>(r.bits << 8) >> 31);
    const uint32_t p = r.bits ^ flip, q = limit.bits ^ flip;
    done = Up ? p > q : p < q;
  }
  if (done) [[unlikely]] {
    in.TextPtr = o.after;
    return next_done(in, f);
  }
  uint16_t line, body;
  std::memcpy(&line, fr + frame::kForLine, 2);
  std::memcpy(&body, fr + frame::kForBody, 2);
  in.CurrentLine = line;
  in.TextPtr = body;
  // An empty loop: its body is this NEXT, which the statement loop would find and run again at
  // once, with everything checked above as it was. Its passes go on there, each counted down
  // as the loop counts a statement, until the loop must look.
  if (body == d.pos && in.layer.look_countdown > 1) [[unlikely]] {
    --in.layer.look_countdown;
    in.DosErrorFlag = 0;
    return run_empty_loop<Integer, Up>(in, d);
  }
}

// Gives the loop's form of this NEXT a run of its own for the frame f it closes, from the list
// entry's form d at pos (the reader still where the form's fetch left it). A loop of step 0
// keeps the plain run.
void upgrade_next(Interp& in, const DecodedNext& d, uint16_t pos, uint16_t f) {
  DecodedStatement* s = own_form(in, stmt_next);
  if (!s || s->fetch.has_constant || after_statement_token(in) != pos) return;
  const uint16_t sign_type = in.ws.word(at(f, frame::kForSign));
  const bool integer = (sign_type >> 8) == frame::kTypeInteger;
  const uint8_t sign = static_cast<uint8_t>(sign_type);
  if (sign == frame::kSignZero) return;
  DecodedOperands& o = s->ops;
  o.var = d.var.addr;
  o.frame_head = next_head(d.var.addr, pos, sign_type);
  o.frame_mask = next_head_mask(d.var.addr);
  o.table_index = d.var.table_index;
  o.table_type = d.var.table_type;
  o.after = d.var.after;
  const bool up = sign == frame::kSignPositive;
  s->run = integer ? (up ? run_next_form<true, true> : run_next_form<true, false>)
                   : (up ? run_next_form<false, true> : run_next_form<false, false>);
}

// The text from p, blanks skipped, is a constant whose value the evaluator gives the same at
// every run, without a message: a decimal, octal or hexadecimal constant (a single only where
// `single` allows it), or a decimal one after a minus. Returns the position after it (blanks
// skipped), or 0.
uint16_t constant_expression_end(const Interp& in, uint16_t p, bool single) {
  auto skip = [&](uint16_t q) {
    while (is_blank(in.ws.byte(q))) ++q;
    return q;
  };
  p = skip(p);
  bool negated = false;
  if (in.ws.byte(p) == tok::Minus) {
    negated = true;
    p = skip(static_cast<uint16_t>(p + 1));
  }
  const uint8_t c = in.ws.byte(p);
  const bool decimal =
      c == cst::Byte || (c >= cst::Digit0 && c <= cst::Int) || (single && c == cst::Single);
  if (!decimal && (negated || (c != cst::Octal && c != cst::Hex))) return 0;
  return skip(static_cast<uint16_t>(p + 1 + constant_length(c)));
}

// Whether FOR's text after its variable's name is "= constant TO constant [STEP constant]" and
// its end, each constant as above: then the loop's values are the same at every run.
bool constant_loop_text(const Interp& in, uint16_t after_name, bool single) {
  uint16_t p = after_name;
  while (is_blank(in.ws.byte(p))) ++p;
  if (in.ws.byte(p) != tok::Equal) return false;
  p = constant_expression_end(in, static_cast<uint16_t>(p + 1), single);
  if (p == 0 || in.ws.byte(p) != tok::To) return false;
  p = constant_expression_end(in, static_cast<uint16_t>(p + 1), single);
  if (p != 0 && in.ws.byte(p) == tok::Step)
    p = constant_expression_end(in, static_cast<uint16_t>(p + 1), single);
  return p != 0 && is_statement_end(in.ws.byte(p));
}

// A FOR of constant values from its form when the operands do not hold: its variable's name
// is where the fetch after FOR left the reader.
[[gnu::noinline]] void run_for_entered(Interp& in, const DecodedStatement& d) {
  enter_form(in, d);
  in.TextPtr = in.LastFetch = d.ops.name;  // as the plain run: the fetch read no constant
  stmt_for(in);
}

// FOR's own run for a loop of constant values: the frame written whole, the initial value
// stored, and the reader left as the text leaves it (the form's fetch holds that end state,
// the body, LastFetch after the partner NEXT's name and the last constant read). The first
// pass of the loop always runs (a form is made only then).
template <bool Integer>
void run_for_form(Interp& in, const DecodedStatement& d) {
  const DecodedOperands& o = d.ops;
  if (!form_binds(in, o) || !plain_entry(in, d)) [[unlikely]]
    return run_for_entered(in, d);
  if (d.line_start) in.CurrentLine = d.line;
  const uint8_t top = in.ws.byte(static_cast<uint16_t>(in.SP + 1));
  if (top == tok::For || top == tok::While) drop_old_loop(in, o.var, o.body);
  stack_check(in, 8);
  const uint16_t f = static_cast<uint16_t>(in.SP - frame::kForSize);
  in.SP = f;
  uint8_t* const ws = in.ws.data();
  uint8_t* const fr = ws + f;
  std::memcpy(fr, &o.frame_head, 8);
  std::memcpy(fr + frame::kForStep, &o.step, 4);
  std::memcpy(fr + frame::kForLimit, &o.limit, 4);
  std::memcpy(fr + frame::kForLine, &in.CurrentLine, 2);
  std::memcpy(fr + frame::kForBody, &o.body, 2);
  std::memcpy(ws + o.var, &o.initial, Integer ? 2 : 4);
  restore_reader(in, d.fetch);
}

// After a FOR of constant values started its loop with frame f: gives the loop's form of the
// FOR (its fetch still the one after the FOR keyword, TextPtr and LastFetch on the name at key)
// the run above.
void upgrade_for(Interp& in, uint16_t key, const DecodedName& var, uint16_t body, uint16_t f) {
  DecodedStatement* s = own_form(in, stmt_for);
  if (!s || s->fetch.has_constant || s->fetch.text_ptr != key || s->fetch.last_fetch != key) return;
  const bool integer = var.type == ValueType::Integer;
  if (!constant_loop_text(in, var.after, !integer)) return;
  const uint8_t* const fr = in.ws.data() + f;
  DecodedOperands& o = s->ops;
  o.var = var.addr;
  o.table_index = var.table_index;
  o.table_type = var.table_type;
  std::memcpy(&o.frame_head, fr, 8);
  std::memcpy(&o.step, fr + frame::kForStep, 4);
  std::memcpy(&o.limit, fr + frame::kForLimit, 4);
  o.initial = 0;
  std::memcpy(&o.initial, in.ws.data() + var.addr, integer ? 2 : 4);
  o.body = body;
  o.name = key;
  s->fetch = {in.TextPtr, in.LastFetch, true, in.Const};
  s->run = integer ? run_for_form<true> : run_for_form<false>;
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

  const uint16_t f = in.SP;
  run_next(in, next.pos, &initial);
  // A loop that runs: the FOR's form may run it from its values next time.
  const DecodedName& bound = d ? d->var : name;
  if (bound.addr != 0 && in.SP == f && in.TextPtr == body && generation == in.ProgramGeneration)
    upgrade_for(in, key, bound, body, f);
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
  upgrade_next(in, *d, pos, f);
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
