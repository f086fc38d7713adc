// What the numeric and the string forms (values/decoded_expr.cpp, values/decoded_string.cpp)
// share in making, binding and running a form: the decoding guard that leaves the reader as it
// was, a name's binding, the machine-stack check and the whole-number test of subscripts.
#pragma once
#include <algorithm>
#include <cstdint>

#include "core/decoded_run.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "values/eval_level.h"
#include "values/statements.h"
#include "values/variables.h"

namespace tarvic::decoded {

inline constexpr uint32_t kStackReserve = 222;  // stack_check(1)'s room: 2 * 1 + 220
inline constexpr uintptr_t kHostMargin = 1u << 16;

// Links the loop's form of the LET being run to that assignment's form, run straight by `run`:
// only a statement of its own (not IF's branch), whose fetch read no constant and left the
// reader on the form's text at pos, linked to no form before.
inline void link_let_statement(Interp& in, uint16_t pos, const void* form, DecodedRun run) {
  DecodedStatement* s = own_form(in, stmt_let);
  if (!s || s->fetch.has_constant || s->fetch.text_ptr != pos || s->ops.payload) return;
  s->ops.payload = form;
  s->run = run;
}

// The constant holder is current at pos: the fetch that reached pos read a constant there.
inline bool constant_current(const Interp& in, uint16_t pos) {
  return in.Const.code != 0 && static_cast<uint16_t>(pos + 1) == in.Const.after;
}

// Decodes into f from the reader's position with Decoder (its assignment() or expression(),
// throwing Undecodable where the text holds what a form does not cover), leaving the reader as
// it was. False when the form cannot be made or ends outside the program.
template <class Decoder, class Undecodable, class Form>
bool decode_guarded(Interp& in, Form& f, typename Form::Kind kind) {
  const uint16_t text_ptr = in.TextPtr, last_fetch = in.LastFetch;
  const ConstHolder constant = in.Const;
  f = Form{};
  f.kind = kind;
  f.entry_on_const = constant_current(in, text_ptr);
  // With the holder's `after` cleared, a constant loaded inside the expression shows; the
  // reader cannot mistake it (no text position is 0xFFFF).
  if (!f.entry_on_const) in.Const.after = 0;
  bool ok = true;
  try {
    Decoder d(in, f, !f.entry_on_const);
    if (kind == Form::Kind::Let)
      d.assignment();
    else
      d.expression();
  } catch (const Undecodable&) {
    ok = false;
  } catch (const BasicError&) {  // the text raises its error when it is evaluated
    ok = false;
  }
  in.TextPtr = text_ptr;
  in.LastFetch = last_fetch;
  in.Const = constant;
  return ok && f.end.text_ptr < in.SimpleVarStart;
}

// After parse_var_name: the type came from TypeTable unless a suffix ends the name. The byte
// before the one the reader returned last, blanks passed, is the suffix or the name's last.
inline bool typed_by_table(const Interp& in) {
  for (int32_t p = in.LastFetch - 1; p >= 0; --p) {
    uint8_t b = in.ws.byte(static_cast<uint16_t>(p));
    if (is_blank(b)) continue;
    return !(b == '%' || b == '!' || b == '#' || b == '$');
  }
  return true;
}

// Two names of one form's variables are the same variable (its type included).
inline bool same_name(const VarName& a, const VarName& b) {
  return a.type == b.type && a.first == b.first && a.second == b.second &&
         a.extra_count == b.extra_count && std::equal(a.extra, a.extra + a.extra_count, b.extra);
}

// A name without a suffix takes its type from TypeTable: changed since the form was made?
template <class Var>
bool type_changed(const Interp& in, const Var& v) {
  return v.by_table && in.ws.byte(static_cast<uint16_t>(vfixed::kTypeTable + v.name.first - 'A')) !=
                           static_cast<uint8_t>(v.type);
}

// Binds a name to its place: a simple variable's value address (0 when it does not exist yet),
// or an array's entry with its shape (the dimension count, the sizes, the last subscript's
// first, and the first element's address). False for an array that does not exist yet.
template <class Var>
bool bind_place(Interp& in, Var& v) {
  if (!v.array) {
    v.addr = find_simple_var(in, v.name);
    return true;
  }
  v.addr = find_array(in, v.name);
  if (v.addr == 0) return false;
  const uint16_t dims = static_cast<uint16_t>(v.addr + entry_name_size(in, v.addr) + 2);
  v.dims = in.ws.byte(dims);
  for (uint32_t k = 0; k < v.dims && k < 4; ++k) {
    v.sizes[k] = in.ws.word(static_cast<uint16_t>(dims + 1 + 2 * k));
  }
  v.first = static_cast<uint16_t>(dims + 1 + 2 * v.dims);
  return true;
}

// Room on the host stack for the evaluator levels a form stands for, when it runs inside
// another evaluation. Out of line, so that its frame address costs its callers no frame pointer.
[[gnu::noinline]] inline bool host_room(const ValuesState& v) {
  auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return !(v.HostStackBase > here && v.HostStackBase - here > kHostStackBudget - kHostMargin);
}

// Room for every level the text evaluator would enter (need: the machine stack above
// StackLimit): else the text runs and raises error 7 where it does.
inline bool room_for(const Interp& in, uint32_t need) {
  if (uint32_t{in.SP} <= uint32_t{in.StackLimit} + need) return false;
  return in.values.EvalDepth == 0 || host_room(in.values);
}

// A single (its bits) that holds a whole number of magnitude below 32768 (a loop counter): the
// integer, which every rounding of the conversion gives. False for anything else (the
// conversion runs).
inline bool exact_small_int(uint32_t bits, int16_t& out) {
  const uint32_t e = bits >> 24;
  if (e == 0) {
    out = 0;
    return true;
  }
  if (e < 129 || e > 143) return false;  // |value| below 1 or at least 32768
  const uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const uint32_t shift = 152 - e;  // 9..23 fraction bits
  if (m & ((1u << shift) - 1)) return false;
  const int32_t v = static_cast<int32_t>(m >> shift);
  out = static_cast<int16_t>(bits & 0x800000u ? -v : v);
  return true;
}

}  // namespace tarvic::decoded
