// Decoding numeric expressions and assignments into their forms, and running the forms.
//
// The decoder reads the text with the very reader the evaluator uses and follows the
// evaluator's own structure (values/eval.cpp: level, operand, the operators), so that every
// operation is recorded where the evaluator performs it, with the reading position it has
// there, and the machine-stack charges of the evaluator's levels are known. The runner performs
// the operations through the routines the evaluator calls (values/eval_ops.h).
#include "values/decoded_expr.h"

#include <algorithm>
#include <cstring>

#include "core/decoded_run.h"
#include "core/error.h"
#include "core/if_run.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/decoded_common.h"
#include "values/decoded_form.h"
#include "values/decoded_statement_run.h"
#include "values/eval_arith.h"
#include "values/eval_level.h"
#include "values/eval_ops.h"
#include "values/math_functions.h"
#include "values/number_convert.h"
#include "values/number_text.h"
#include "values/statements.h"
#include "values/variables.h"

namespace tarvic {

void DecodedFormDeleter::operator()(DecodedForm* f) const {
  std::default_delete<DecodedForm>()(f);
}

namespace {

using namespace eval_ops;

constexpr size_t kMaxDepth = 16;    // values pending at once in a decoded form
constexpr size_t kMaxForms = 8192;  // forms kept for one program generation
constexpr size_t kMaxOps = 200;     // operations in one form
constexpr int kMaxLevels = 40;      // evaluator levels open at once in one form
using decoded::kStackReserve;

// What the decoder knows of a value's type: Dyn is an integer that may have become a single
// (integer + - * and the like redo an overflowing result in single precision).
enum class SType : uint8_t { Int, Sng, Dbl, Dyn };

SType stype_of(ValueType t) {
  switch (t) {
    case ValueType::Integer:
      return SType::Int;
    case ValueType::Single:
      return SType::Sng;
    default:
      return SType::Dbl;
  }
}

// The machine stack a pending left operand of that type takes (the evaluator's level_bytes).
uint16_t pending_bytes(SType t) {
  switch (t) {
    case SType::Int:
      return level_bytes(ValueType::Integer);
    case SType::Sng:
      return level_bytes(ValueType::Single);
    default:
      return level_bytes(ValueType::Double);
  }
}

// + - * and / on two types.
SType arith_type(uint8_t op, SType a, SType b) {
  if (a == SType::Dbl || b == SType::Dbl) return SType::Dbl;
  if (op == tok::Divide || a == SType::Sng || b == SType::Sng) return SType::Sng;
  return SType::Dyn;
}

// The functions of one numeric argument that read nothing but it and change nothing but the
// overflow message: the ones a form may call.
bool pure_function(uint8_t code) {
  namespace fn = tok::fn;
  switch (code) {
    case fn::Sgn:
    case fn::Int:
    case fn::Abs:
    case fn::Sqr:
    case fn::Sin:
    case fn::Log:
    case fn::Exp:
    case fn::Cos:
    case fn::Tan:
    case fn::Atn:
    case fn::Cint:
    case fn::Csng:
    case fn::Cdbl:
    case fn::Fix:
      return true;
    default:
      return false;
  }
}

SType function_type(uint8_t code, bool single_arg, SType arg, bool dp) {
  namespace fn = tok::fn;
  if (single_arg) return dp && arg == SType::Dbl ? SType::Dbl : SType::Sng;
  switch (code) {
    case fn::Sgn:
    case fn::Cint:
      return SType::Int;
    case fn::Csng:
      return SType::Sng;
    case fn::Cdbl:
      return SType::Dbl;
    default:  // INT ABS FIX keep the type, but ABS(-32768) is a single
      return arg == SType::Int ? SType::Dyn : arg;
  }
}

struct Undecodable {};

class Decoder {
 public:
  Decoder(Interp& in, DecodedForm& f, bool track_constant)
      : in_(in), f_(f), track_constant_(track_constant) {}

  // eval_expr: level 0 at the reader's position.
  void expression() {
    level(0);
    finish();
    emit(DOp::End);
    pop();
  }

  // LET: the target, the =, the expression.
  void assignment() {
    VarName n = parse_var_name(in_);
    const bool by_table = typed_by_table();
    uint8_t c = current_char(in_);
    const bool array = c == '(' || c == '[';
    f_.target = var_index(n, by_table, array);
    if (array) {
      uint8_t count = subscripts();
      emit(DOp::ElemTarget, count).var = f_.target;
      pop(count);
    }
    f_.target_end = static_cast<uint16_t>(f_.ops.size());
    f_.after_target = capture();
    if (current_char(in_) != tok::Equal) throw Undecodable{};
    next_char(in_);
    level(0);
    finish();
    emit(DOp::Assign).var = f_.target;
    pop();
  }

 private:
  Interp& in_;
  DecodedForm& f_;
  const bool track_constant_;  // the holder's `after` was cleared: a load shows
  uint32_t charge_ = 0, peak_ = 0;
  size_t depth_ = 0;
  int levels_ = 0;       // evaluator levels open
  int dyn_pending_ = 0;  // pending left operands whose size is not known
  enum class Quiet : uint8_t { Unknown, Clear, Set } quiet_ = Quiet::Unknown;
  bool reads_quiet_ = false;  // an operation that may read the overflow flag was recorded

  TextState capture() const {
    TextState s;
    s.text_ptr = in_.TextPtr;
    s.last_fetch = in_.LastFetch;
    s.has_constant = !track_constant_ || in_.Const.after != 0;
    s.constant = in_.Const;
    return s;
  }

  DecodedOp& emit(DOp code, uint8_t arg = 0) {
    if (f_.ops.size() >= kMaxOps) throw Undecodable{};
    f_.states.push_back(capture());
    DecodedOp& o = f_.ops.emplace_back();
    o.code = code;
    o.arg = arg;
    o.state = static_cast<uint16_t>(f_.states.size() - 1);
    if (code != DOp::Const && code != DOp::Var && code != DOp::Neg) reads_quiet_ = true;
    return o;
  }

  void push() {
    if (++depth_ > kMaxDepth) throw Undecodable{};
  }
  void pop(size_t n = 1) { depth_ -= n; }

  void finish() {
    f_.end = capture();
    f_.peak = static_cast<uint16_t>(std::min<uint32_t>(peak_, 0xFFFF));
    f_.need = kStackReserve + f_.peak;
  }

  // The evaluator clears SuppressOverflowMessage after each level's first operand.
  void clear_quiet() {
    if (quiet_ == Quiet::Clear) return;
    if (!reads_quiet_)
      f_.clear_first = true;
    else
      emit(DOp::ClearQuiet);
    quiet_ = Quiet::Clear;
  }

  bool typed_by_table() const { return decoded::typed_by_table(in_); }

  uint16_t var_index(const VarName& n, bool by_table, bool array) {
    if (n.type == ValueType::String) throw Undecodable{};
    for (size_t i = 0; i < f_.vars.size(); ++i) {
      const DecodedVar& v = f_.vars[i];
      if (v.array == array && decoded::same_name(v.name, n)) {
        return static_cast<uint16_t>(i);
      }
    }
    DecodedVar& v = f_.vars.emplace_back();
    v.name = n;
    v.type = n.type;
    v.by_table = by_table;
    v.array = array;
    return static_cast<uint16_t>(f_.vars.size() - 1);
  }

  SType level(uint8_t prec) {
    // Deep nesting is rare and is left to the text, whose levels guard the host stack.
    if (++levels_ > kMaxLevels) throw Undecodable{};
    peak_ = std::max(peak_, charge_);
    charge_ += kEvalEntryBytes;
    SType t = operand();
    clear_quiet();
    for (;;) {
      uint8_t op = current_char(in_);
      if (op < tok::Greater || op > tok::IntDivide) break;
      if (op <= tok::Less) {
        if (prec >= kRelational) break;
        uint8_t mask = read_relational();
        const size_t before = f_.ops.size();
        right_operand(kRelational, t);
        emit_with_constant(DOp::Rel, DOp::RelK, mask, before, t);
        pop();
        t = SType::Int;
        continue;
      }
      uint8_t q = kPrecedence[op - tok::Plus];
      if (prec >= q) break;
      next_char(in_);
      t = binary(op, q, t);
    }
    charge_ -= kEvalEntryBytes;
    --levels_;
    return t;
  }

  uint8_t read_relational() {
    uint8_t mask = 0;
    for (uint8_t c = current_char(in_); c >= tok::Greater && c <= tok::Less; c = next_char(in_)) {
      uint8_t bit = static_cast<uint8_t>(1u << (c - tok::Greater));
      if (mask & bit) throw Undecodable{};
      mask |= bit;
    }
    return mask;
  }

  SType right_operand(uint8_t prec, SType left) {
    const uint16_t bytes = pending_bytes(left);
    const bool dyn = left == SType::Dyn;
    charge_ += bytes;
    dyn_pending_ += dyn;
    SType t = level(prec);
    dyn_pending_ -= dyn;
    charge_ -= bytes;
    return t;
  }

  SType binary(uint8_t op, uint8_t prec, SType left) {
    if (op == tok::Power) {
      emit(DOp::PowLeft);
      const bool dp = in_.DoublePrecisionMath;
      SType l = dp && left == SType::Dbl ? SType::Dbl : SType::Sng;
      SType r = right_operand(kPower, l);
      emit(DOp::Pow);
      pop();
      quiet_ = Quiet::Set;
      return dp && (l == SType::Dbl || r == SType::Dbl) ? SType::Dbl : SType::Sng;
    }
    if (op >= tok::And) {
      emit(DOp::IntLeft);
      right_operand(prec, left);
      emit(DOp::IntOp, op);
      pop();
      return op == tok::Mod || op == tok::IntDivide ? SType::Dyn : SType::Int;
    }
    const size_t before = f_.ops.size();
    SType r = right_operand(prec, left);
    emit_with_constant(DOp::Arith, DOp::ArithK, op, before, left);
    pop();
    return arith_type(op, left, r);
  }

  // A binary operation whose right operand, read from `before` on, is one constant takes the
  // constant itself. An integer constant against a single is taken as the single it converts
  // to exactly: the single routines would convert it the same way at every run.
  void emit_with_constant(DOp plain, DOp with_constant, uint8_t arg, size_t before, SType left) {
    if (f_.ops.size() != before + 1 || f_.ops.back().code != DOp::Const) {
      emit(plain, arg);
      return;
    }
    Value k = f_.ops.back().kv;
    f_.ops.pop_back();
    if (left == SType::Sng && k.type == ValueType::Integer) {
      set_number(k, Number::single(int_to_single(k.num.i)));
    }
    emit(with_constant, arg).kv = k;
  }

  SType operand() {
    uint8_t c = current_char(in_);
    while (c == tok::Plus) c = next_char(in_);  // unary plus
    if (c >= 'A' && c <= 'Z') return variable();
    if (c < 0x20) {
      if (is_constant(c)) return constant(c);
      throw Undecodable{};
    }
    if (is_digit(c) || c == '&') return number_text();
    switch (c) {
      case tok::Minus: {
        next_char(in_);
        SType t = level(kNegate);
        emit(DOp::Neg);
        return t == SType::Int ? SType::Dyn : t;
      }
      case tok::Not:
        next_char(in_);
        level(kNot);
        emit(DOp::Not);
        return SType::Int;
      case kPrefixFunction:
        return function();
      case '(': {
        next_char(in_);
        SType t = level(0);
        if (current_char(in_) != ')') throw Undecodable{};
        next_char(in_);
        return t;
      }
      default:
        throw Undecodable{};
    }
  }

  SType push_constant(const Number& k) {
    Value v;
    set_number(v, k);
    emit(DOp::Const).kv = v;
    push();
    return stype_of(k.type);
  }

  SType constant(uint8_t code) {
    Number k;
    if (code == cst::LineNumber || code == cst::LinePointer) {
      uint16_t line = in_.Const.word;
      if (code == cst::LinePointer) line = in_.ws.word(static_cast<uint16_t>(line + 3));
      k = Number::single(int_to_single_wide(line));
    } else {
      k = in_.Const.value;
    }
    next_char(in_);
    return push_constant(k);
  }

  SType number_text() {
    uint16_t start = in_.TextPtr;
    ScanResult r = scan_number(in_.ws.data() + start, 0x10000u - start);
    if (r.bad_octal || r.overflow) throw Undecodable{};
    in_.TextPtr = static_cast<uint16_t>(start + r.length - 1);
    next_char(in_);
    return push_constant(r.value);
  }

  SType variable() {
    VarName n = parse_var_name(in_);
    const bool by_table = typed_by_table();
    uint8_t c = current_char(in_);
    const bool array = c == '(' || c == '[';
    uint16_t v = var_index(n, by_table, array);
    if (array) {
      uint8_t count = subscripts();
      emit(DOp::Elem, count).var = v;
      pop(count);
    } else {
      emit(DOp::Var).var = v;
    }
    push();
    return stype_of(n.type);
  }

  // read_subscripts: each subscript an expression of its own, stored on the machine stack.
  uint8_t subscripts() {
    uint8_t count = 0;
    do {
      next_char(in_);
      level(0);
      // The stack place of a subscript moves with the sizes of the operands pending before it.
      if (dyn_pending_ != 0 || count == 8) throw Undecodable{};
      charge_ += 2;
      emit(DOp::Subscript).off = static_cast<uint16_t>(charge_);
      ++count;
    } while (current_char(in_) == ',');
    uint8_t c = current_char(in_);
    if (c != ')' && c != ']') throw Undecodable{};
    next_char(in_);
    charge_ -= 2u * count;
    return count;
  }

  SType function() {
    uint8_t code = next_char(in_);
    next_char(in_);
    const FunctionEntry* e = function_entry(kPrefixFunction, code);
    if (e == nullptr || !pure_function(code)) throw Undecodable{};
    const bool single_arg = e->arg == FnArg::ParenSingle;
    if (!single_arg && e->arg != FnArg::Paren) throw Undecodable{};
    if (current_char(in_) != '(') throw Undecodable{};
    next_char(in_);
    SType t = level(0);
    if (current_char(in_) != ')') throw Undecodable{};
    next_char(in_);
    DecodedOp& o = emit(DOp::Func, single_arg);
    o.body = e->body;
    o.single_fn = single_function(code);
    quiet_ = Quiet::Set;
    return function_type(code, single_arg, t, in_.DoublePrecisionMath);
  }
};

// ---- The cache ---------------------------------------------------------------------------

using decoded::constant_current;

// Decodes into f from the reader's position, leaving the reader as it was. False when the text
// holds something a form does not cover.
bool decode(Interp& in, DecodedForm& f, DecodedForm::Kind kind) {
  if (!decoded::decode_guarded<Decoder, Undecodable>(in, f, kind)) return false;
  make_typed_form(in, f);
  return true;
}

// The form of that kind at pos, made now when it was not tried before; nullptr if none.
DecodedForm* form_at(Interp& in, uint16_t pos, DecodedForm::Kind kind) {
  return in.values.decoded.at(
      in.ProgramGeneration, pos, kind, kMaxForms,
      [&](DecodedForm& f, DecodedForm::Kind k) { return decode(in, f, k); });
}

// ---- Binding -----------------------------------------------------------------------------

enum class Bind : uint8_t { Ok, Absent, TypeChanged };

// Binds every variable but `skip` under the current stamp. An array that does not exist yet is
// created by the text (Absent); a name whose TypeTable type changed needs the form made again.
Bind bind(Interp& in, DecodedForm& f, int skip) {
  for (size_t i = 0; i < f.vars.size(); ++i) {
    DecodedVar& v = f.vars[i];
    if (decoded::type_changed(in, v)) return Bind::TypeChanged;
    if (static_cast<int>(i) != skip && !decoded::bind_place(in, v)) return Bind::Absent;
  }
  f.bound_stamp = in.values.var_cache.stamp;
  bind_typed_form(f);
  return Bind::Ok;
}

// The form to be made again where the types it was made for changed (DEFINT and the like ran).
void forget_form(DecodedForm& f) {
  f.stale = true;
  f.bound_stamp = 0;  // never a stamp: the quick way passes it by
  f.ready[0] = f.ready[1] = 0;
}

// Room for every level the text evaluator would enter: else the text runs and raises error 7
// where it does.
bool room(const Interp& in, const DecodedForm& f) {
  return decoded::room_for(in, f.need);
}

// ---- Running -----------------------------------------------------------------------------

void load(const Interp& in, Value& v, uint16_t addr, ValueType t) {
  v.type = v.num.type = t;
  const uint8_t* p = in.ws.data() + addr;
  switch (t) {
    case ValueType::Integer:
      std::memcpy(&v.num.i, p, 2);
      break;
    case ValueType::Single:
      std::memcpy(&v.num.s.bits, p, 4);
      break;
    default:
      std::memcpy(&v.num.d.bits, p, 8);
      break;
  }
}

void store(Interp& in, uint16_t addr, const Value& v) {
  uint8_t* p = in.ws.data() + addr;
  switch (v.type) {
    case ValueType::Integer:
      std::memcpy(p, &v.num.i, 2);
      break;
    case ValueType::Single:
      std::memcpy(p, &v.num.s.bits, 4);
      break;
    default:
      std::memcpy(p, &v.num.d.bits, 8);
      break;
  }
}

using decoded::exact_small_int;

// The element the subscripts at top[1-count..0] select (the last one on top), as
// element_address does with them on the machine stack.
uint16_t element(const Interp& in, const DecodedVar& v, uint8_t count, const Value* top) {
  if (v.dims == count && count <= 4) {  // the shape read when the array was bound
    uint32_t index = 0;
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t s = static_cast<uint16_t>(top[-static_cast<int>(k)].num.i);
      if (s >= v.sizes[k]) raise_error(Err::SubscriptOutOfRange);
      index = index * v.sizes[k] + s;
    }
    return static_cast<uint16_t>(v.first + index * static_cast<uint8_t>(v.type));
  }
  return element_at(in, v.addr, count, [&](uint32_t k) {
    return static_cast<uint16_t>(top[-static_cast<int>(k)].num.i);
  });
}

// v[0] stays unused: the empty stack's top points at it.
union ValueStack {
  Value v[kMaxDepth + 1];
  ValueStack() {}
};

// Runs the operations from pc; `target` is the assignment's (a simple variable's address, or
// set by ElemTarget). On an error the reader is put where the text evaluator has it.
void run_on(Interp& in, DecodedForm& f, size_t pc, uint16_t target, Value* top, Value& out) {
  const DecodedOp* ops = f.ops.data();
  try {
    for (;; ++pc) {
      const DecodedOp& o = ops[pc];
      switch (o.code) {
        case DOp::Const:
          *++top = o.kv;
          break;
        case DOp::Var: {
          const DecodedVar& v = f.vars[o.var];
          ++top;
          if (v.addr == 0) {  // not created: 0 of the type
            top->type = top->num.type = v.type;
            top->num.d = Double{0};
          } else {
            load(in, *top, v.addr, v.type);
          }
          break;
        }
        case DOp::Subscript: {
          int16_t i;
          if (top->type != ValueType::Single || !exact_small_int(top->num.s.bits, i)) {
            i = value_to_int(in, *top);
          }
          if (i < 0) raise_error(Err::IllegalFunctionCall);
          uint16_t s = static_cast<uint16_t>(i);
          if (in.values.OptionBase == 1) {
            if (s == 0) raise_error(Err::SubscriptOutOfRange);
            --s;
          }
          in.ws.set_word(static_cast<uint16_t>(in.SP - o.off), s);
          set_int(*top, static_cast<int16_t>(s));
          break;
        }
        case DOp::Elem: {
          const DecodedVar& v = f.vars[o.var];
          uint16_t addr = element(in, v, o.arg, top);
          top -= o.arg - 1;
          load(in, *top, addr, v.type);
          break;
        }
        case DOp::ElemTarget:
          target = element(in, f.vars[o.var], o.arg, top);
          top -= o.arg;
          break;
        case DOp::Neg:
          set_number(*top, num_negate(require_number(*top)));
          break;
        case DOp::Not:
          set_int(*top, static_cast<int16_t>(~value_to_int(in, *top)));
          break;
        case DOp::Arith:
          arith(in, o.arg, top[-1], top[0]);
          --top;
          break;
        case DOp::IntLeft:
          top->num.i = value_to_int(in, *top);
          break;
        case DOp::IntOp:
          integer_op(in, o.arg, top[-1].num.i, top[-1], top[0]);
          --top;
          break;
        case DOp::ArithK:
          arith(in, o.arg, *top, o.kv);
          break;
        case DOp::Rel:
          compare(in, o.arg, top[-1], top[0]);
          --top;
          break;
        case DOp::RelK:
          compare(in, o.arg, *top, o.kv);
          break;
        case DOp::PowLeft:
          power_left(in, *top);
          break;
        case DOp::Pow:
          power(in, top[-1], top[0]);
          --top;
          break;
        case DOp::Func: {
          FnArgs a;
          a.value = *top;
          if (o.arg) {  // the function table's ParenSingle
            begin_quiet_arith(in);
            if (!in.DoublePrecisionMath || require_number(a.value).type != ValueType::Double) {
              a.value = number_value(Number::single(number_to_single(in, require_number(a.value))));
            }
          }
          begin_quiet_arith(in);
          *top = o.body(in, a);
          break;
        }
        case DOp::ClearQuiet:
          in.SuppressOverflowMessage = false;
          break;
        case DOp::Assign: {
          const ValueType t = f.vars[o.var].type;
          if (top->type != t) return assign_var(in, VarRef{target, t}, *top);
          store(in, target, *top);  // no conversion: the bytes as store_number writes them
          return;
        }
        case DOp::End:
          out = *top;
          return;
      }
    }
  } catch (...) {
    restore_reader(in, f.states[ops[pc].state]);
    throw;
  }
}

void run(Interp& in, DecodedForm& f, size_t pc, uint16_t target, Value& out) {
  ValueStack stack;
  run_on(in, f, pc, target, stack.v, out);
}

bool in_program(const Interp& in, uint16_t pos) {
  return pos >= in.ProgramStart && pos < in.SimpleVarStart && in.values.FnDepth == 0;
}

// The form at pos bound under the current stamp, or nullptr (the text runs).
DecodedForm* bound_form(Interp& in, uint16_t pos, DecodedForm::Kind kind) {
  DecodedForm* f = form_at(in, pos, kind);
  if (f == nullptr || f->bound_stamp == in.values.var_cache.stamp) return f;
  Bind b = bind(in, *f, -1);
  if (b == Bind::TypeChanged) forget_form(*f);
  return b == Bind::Ok ? f : nullptr;
}

// The common case at once: a form made and bound under the current generation and stamp.
// `undecodable` tells that the text must run.
[[gnu::always_inline]] inline DecodedForm* ready_form(Interp& in, uint16_t pos,
                                                      DecodedForm::Kind kind, bool& undecodable) {
  const DecodedCache& dc = in.values.decoded;
  if (dc.generation != in.ProgramGeneration || dc.index.empty()) return nullptr;
  const uint32_t e = dc.index[pos];
  if (e < DecodedCache::kFirstForm) {
    undecodable = e == DecodedCache::kUndecodable;
    return nullptr;
  }
  DecodedForm* f = dc.forms[e - DecodedCache::kFirstForm].get();
  if (f->kind != kind) {
    undecodable = true;
    return nullptr;
  }
  return f->bound_stamp == in.values.var_cache.stamp ? f : nullptr;
}

}  // namespace

void run_general_from(Interp& in, DecodedForm& f, size_t pc, uint16_t target, Value* stack,
                      int depth, Value& out) {
  run_on(in, f, pc, target, stack + depth, out);
}

// The routines a bound form runs by when it has no typed one (see bind_typed_form).
void general_let(Interp& in, DecodedForm& f, uint16_t target) {
  Value unused;
  run(in, f, 0, target, unused);
  restore_end(in, f.end);
}
bool general_condition(Interp& in, DecodedForm& f) {
  Value v;
  run(in, f, 0, 0, v);
  restore_end(in, f.end);
  return is_nonzero(v.num);
}
void general_value(Interp& in, DecodedForm& f, Value& out) {
  run(in, f, 0, 0, out);
  restore_end(in, f.end);
}

namespace {

// The common case at once, inline in the callers: the form at pos made under this generation,
// bound under this stamp (ready[kind] holds the stamp it is ready under) and with room on the
// machine stack. Undecodable tells that the text must run; Slow goes the slow way, which decides.
enum class Quick : uint8_t { Ready, Undecodable, Slow };

[[gnu::always_inline]] inline Quick quick_form(Interp& in, uint16_t pos, DecodedForm::Kind kind,
                                               DecodedForm*& out) {
  const DecodedCache& dc = in.values.decoded;
  const uint32_t* index = dc.index.data();
  if (dc.generation != in.ProgramGeneration || index == nullptr || in.values.FnDepth != 0) {
    return Quick::Slow;
  }
  const uint32_t e = index[pos];
  if (e < DecodedCache::kFirstForm) {
    return e == DecodedCache::kUndecodable ? Quick::Undecodable : Quick::Slow;
  }
  DecodedForm* f = dc.forms[e - DecodedCache::kFirstForm].get();
  if (!runs_now(in, *f, kind)) return Quick::Slow;
  out = f;
  return Quick::Ready;
}

[[gnu::noinline]] bool eval_decoded_slow(Interp& in, Value& out) {
  const uint16_t pos = in.TextPtr;
  if (!in_program(in, pos)) return false;
  DecodedForm* f = bound_form(in, pos, DecodedForm::Kind::Expression);
  if (f == nullptr || f->entry_on_const != constant_current(in, pos) || !room(in, *f)) {
    return false;
  }
  enter(in, *f);
  f->run_value(in, *f, out);
  return true;
}

[[gnu::noinline]] bool let_decoded_slow(Interp& in);

}  // namespace

bool eval_decoded(Interp& in, Value& out) {
  const uint16_t pos = in.TextPtr;
  DecodedForm* f = nullptr;
  switch (quick_form(in, pos, DecodedForm::Kind::Expression, f)) {
    case Quick::Ready:
      if (f->entry_on_const != constant_current(in, pos)) return false;
      enter(in, *f);
      f->run_value(in, *f, out);
      return true;
    case Quick::Undecodable:
      return false;
    case Quick::Slow:
      break;
  }
  return eval_decoded_slow(in, out);
}

DecodedForm* expression_form(Interp& in, uint16_t pos) {
  DecodedForm* f = nullptr;
  return quick_form(in, pos, DecodedForm::Kind::Expression, f) == Quick::Ready ? f : nullptr;
}

bool eval_form(Interp& in, DecodedForm& f, Value& out) {
  if (in.values.FnDepth != 0 || !runs_now(in, f, DecodedForm::Kind::Expression) ||
      f.entry_on_const != constant_current(in, in.TextPtr)) {
    return false;
  }
  enter(in, f);
  f.run_value(in, f, out);
  return true;
}

bool condition_decoded(Interp& in, bool& truth) {
  const uint16_t pos = in.TextPtr;
  DecodedForm* f = nullptr;
  switch (quick_form(in, pos, DecodedForm::Kind::Expression, f)) {
    case Quick::Ready:
      if (f->entry_on_const != constant_current(in, pos)) return false;
      enter(in, *f);
      truth = f->run_condition(in, *f);
      return true;
    case Quick::Undecodable:
      return false;
    case Quick::Slow:
      break;
  }
  Value v;
  if (!eval_decoded_slow(in, v)) return false;
  truth = is_nonzero(v.num);
  return true;
}

// A LET's statement form once its assignment's form is known: the form run at once, without
// the handler's look-up by text position. Where the form is not ready (a new stamp, a short
// stack), or the line's entry has more to do, the statement runs as its plain run would.
void run_let_statement(Interp& in, const DecodedStatement& d) {
  DecodedForm* f = &linked_form(d);
  if (!plain_entry(in, d) || in.values.FnDepth != 0 || !runs_at_top(in, *f, DecodedForm::Kind::Let))
      [[unlikely]] {
    return run_entered(in, d);
  }
  if (d.line_start) in.CurrentLine = d.line;
  in.TextPtr = d.fetch.text_ptr;
  in.LastFetch = d.fetch.last_fetch;
  enter(in, *f);
  f->run_let(in, *f, f->vars[f->target].addr);
}

namespace {

// Gives the loop's form of this LET the run above (or its shape's own), the first time its
// form is ready.
[[gnu::noinline]] void upgrade_let(Interp& in, DecodedForm& f, uint16_t pos) {
  f.statement_tried = true;
  decoded::link_let_statement(in, pos, &f, f.let_statement ? f.let_statement : run_let_statement);
}

}  // namespace

namespace {

// An IF statement linked to its condition's form, whatever routine runs it: the form's look-up
// by text position left out. The shapes have runs of their own (values/decoded_num.cpp).
void run_if_condition(Interp& in, const DecodedStatement& d) {
  DecodedForm& f = linked_form(d);
  const uint16_t pos = d.ops.name;
  if (!plain_entry(in, d) || in.values.FnDepth != 0 ||
      !runs_at_top(in, f, DecodedForm::Kind::Expression) ||
      f.entry_on_const != constant_current(in, pos)) [[unlikely]] {
    return run_if_form(in, d);
  }
  if (d.line_start) in.CurrentLine = d.line;
  in.TextPtr = in.LastFetch = pos;
  enter(in, f);
  if_after_condition(in, d, f.run_condition(in, f));
}

// A true branch that is an assignment, by its form (stmt_let's common case without the look-up
// by text position); stmt_let where the form does not run now.
void run_let_branch(Interp& in, DecodedForm& f) {
  if (in.values.FnDepth != 0 || !runs_now(in, f, DecodedForm::Kind::Let)) [[unlikely]]
    return stmt_let(in);
  enter(in, f);
  f.run_let(in, f, f.vars[f.target].addr);
}

}  // namespace

void run_branch(Interp& in, const DecodedStatement& d) {
  if (d.ops.payload) {
    if (DecodedForm* b = linked_form(d).branch_let) return run_let_branch(in, *b);
  }
  d.ops.branch(in);
}

namespace {

// The form of a true branch that is a LET, its fetch (no constant read) on the assignment's
// first letter, where that form is ready now; else nullptr.
DecodedForm* branch_form(Interp& in, const DecodedStatement& s) {
  DecodedForm* f = nullptr;
  if (s.ops.branch != stmt_let || s.fetch.has_constant ||
      quick_form(in, s.fetch.text_ptr, DecodedForm::Kind::Let, f) != Quick::Ready) {
    return nullptr;
  }
  f->statement_tried = true;  // a branch: never a statement form of its own
  return f;
}

}  // namespace

bool link_condition(Interp& in, DecodedStatement& s) {
  DecodedForm* f = nullptr;
  if (quick_form(in, s.ops.name, DecodedForm::Kind::Expression, f) != Quick::Ready) return false;
  s.ops.payload = f;
  f->branch_let = branch_form(in, s);
  s.run = run_if_condition;
  if (!f->if_statement) return true;
  // The end is the text's: a holder loaded there is the same at every run, and so is whether
  // it is current after the THEN or GOTO (where IF would take the text's way).
  const TextState& end = f->end;
  const uint16_t t = s.ops.after;
  s.run = f->if_statement;
  if (end.text_ptr != t) return true;
  if (!end.has_constant) {
    s.run = f->if_statement_on_token;
  } else if (end.constant.code == 0 || static_cast<uint16_t>(t + 1) != end.constant.after) {
    s.run = f->if_statement_after_constant;
  }
  return true;
}

bool let_decoded(Interp& in) {
  DecodedForm* f = nullptr;
  switch (quick_form(in, in.TextPtr, DecodedForm::Kind::Let, f)) {
    case Quick::Ready:
      if (!f->statement_tried) [[unlikely]]
        upgrade_let(in, *f, in.TextPtr);
      enter(in, *f);
      f->run_let(in, *f, f->vars[f->target].addr);
      return true;
    case Quick::Undecodable:
      return false;
    case Quick::Slow:
      break;
  }
  return let_decoded_slow(in);
}

namespace {

bool let_decoded_slow(Interp& in) {
  const uint16_t pos = in.TextPtr;
  if (!in_program(in, pos)) return false;
  bool undecodable = false;
  DecodedForm* f = ready_form(in, pos, DecodedForm::Kind::Let, undecodable);
  if (undecodable) return false;
  if (f == nullptr) f = form_at(in, pos, DecodedForm::Kind::Let);
  if (f == nullptr || !room(in, *f)) return false;
  if (f->bound_stamp == in.values.var_cache.stamp) {
    enter(in, *f);
    f->run_let(in, *f, f->vars[f->target].addr);
    return true;
  }
  // Bindings made under another stamp: the target is found through the text, as LET does (it
  // may create the variable, which moves the arrays), then the others are bound.
  const uint32_t generation = in.ProgramGeneration;
  const bool simple_target = f->target_end == 0;
  VarRef target = find_var(in);
  Bind b = Bind::Absent;
  if (in.ProgramGeneration == generation) {
    b = bind(in, *f, simple_target ? f->target : -1);
    if (b == Bind::Ok && target.type != f->vars[f->target].type) b = Bind::TypeChanged;
  }
  if (b != Bind::Ok) {
    if (b == Bind::TypeChanged) forget_form(*f);
    Value v = eval_expect_eq(in);
    assign_var(in, target, v);
    return true;
  }
  if (simple_target) {
    f->vars[f->target].addr = target.addr;
    bind_typed_form(*f);
    // A subscripted target's levels cleared it through the text; a simple one has none.
    if (f->clear_first) in.SuppressOverflowMessage = false;
  }
  ++in.values.decoded.runs;
  Value unused;
  run(in, *f, f->target_end, target.addr, unused);
  restore_end(in, f->end);
  return true;
}

}  // namespace

}  // namespace tarvic
