// The typed forms of decoded expressions (values/decoded_num.h): made from the general form's
// operations with the types the decoder knows, and run on raw bits.
#include "values/decoded_num.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/decoded_run.h"
#include "core/error.h"
#include "core/if_run.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/arith_integer.h"
#include "values/arith_single.h"
#include "values/decoded_form.h"
#include "values/decoded_num_run.h"
#include "values/decoded_statement_run.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/variables.h"

namespace tarvic {
namespace {

using namespace typed;
constexpr int kMaxTyped = kMaxTypedDepth;

// ---- Making the typed form ------------------------------------------------------------------

struct NotCovered {};

class Translator {
 public:
  Translator(const Interp&, DecodedForm& f) : f_(f) {}

  void run() {
    for (size_t pc = 0; pc < f_.ops.size(); ++pc) op(f_.ops[pc], static_cast<uint16_t>(pc));
  }

 private:
  DecodedForm& f_;
  bool sng_[kMaxTyped + 1] = {};  // the pending values' types: single, else integer
  int depth_ = 0;
  uint16_t pc_ = 0;

  NumOp& emit(NOp code, uint8_t arg = 0) {
    NumOp& o = f_.num.emplace_back();
    o.code = code;
    o.arg = arg;
    o.pc = pc_;
    o.depth = static_cast<uint8_t>(depth_);
    for (int d = 1; d <= depth_; ++d) {
      if (sng_[d]) o.mask = static_cast<uint16_t>(o.mask | 1u << (d - 1));
    }
    return o;
  }
  void push(bool sng) {
    if (++depth_ > kMaxTyped) throw NotCovered{};
    sng_[depth_] = sng;
  }
  bool top_sng() const { return sng_[depth_]; }

  static bool covered(ValueType t) { return t == ValueType::Integer || t == ValueType::Single; }
  const DecodedVar& var(uint16_t i) const {
    const DecodedVar& v = f_.vars[i];
    if (!covered(v.type)) throw NotCovered{};
    return v;
  }

  static uint32_t int_bits(int16_t i) { return static_cast<uint32_t>(int32_t{i}); }

  // The constant as the typed form holds it; `sng` tells its type.
  static uint32_t constant(const Value& k, bool& sng) {
    if (k.type == ValueType::Integer) {
      sng = false;
      return int_bits(k.num.i);
    }
    if (k.type != ValueType::Single) throw NotCovered{};
    sng = true;
    return k.num.s.bits;
  }

  // Both operands of a single operation made singles.
  void singles() {
    if (!sng_[depth_ - 1]) emit(NOp::CvtNext);
    if (!sng_[depth_]) emit(NOp::CvtTop);
    sng_[depth_ - 1] = sng_[depth_] = true;
  }

  static NOp pick(uint8_t token, NOp add) {
    switch (token) {
      case tok::Plus:
        return add;
      case tok::Minus:
        return static_cast<NOp>(static_cast<uint8_t>(add) + 1);
      case tok::Times:
        return static_cast<NOp>(static_cast<uint8_t>(add) + 2);
      default:
        return static_cast<NOp>(static_cast<uint8_t>(add) + 3);
    }
  }

  void arith(const DecodedOp& o) {
    if (!sng_[depth_ - 1] && !sng_[depth_] && o.arg != tok::Divide) {
      emit(pick(o.arg, NOp::AddII));
    } else {
      singles();
      emit(pick(o.arg, NOp::AddSS));
    }
    --depth_;
  }

  void arith_k(const DecodedOp& o) {
    bool k_sng;
    uint32_t k = constant(o.kv, k_sng);
    if (!top_sng() && !k_sng && o.arg != tok::Divide) {
      emit(pick(o.arg, NOp::AddIK)).k = k;
      return;
    }
    if (!top_sng()) emit(NOp::CvtTop);
    if (!k_sng) k = int_to_single(o.kv.num.i).bits;
    emit(pick(o.arg, NOp::AddSK)).k = k;
    sng_[depth_] = true;
  }

  void compare(const DecodedOp& o) {
    if (!sng_[depth_ - 1] && !sng_[depth_]) {
      emit(NOp::CmpII, o.arg);
    } else {
      singles();
      emit(NOp::CmpSS, o.arg);
    }
    --depth_;
    sng_[depth_] = false;
  }

  void compare_k(const DecodedOp& o) {
    bool k_sng;
    uint32_t k = constant(o.kv, k_sng);
    if (!top_sng() && !k_sng) {
      emit(NOp::CmpIK, o.arg).k = k;
    } else {
      if (!top_sng()) emit(NOp::CvtTop);
      if (!k_sng) k = int_to_single(o.kv.num.i).bits;
      emit(NOp::CmpSK, o.arg).k = k;
    }
    sng_[depth_] = false;
  }

  void op(const DecodedOp& o, uint16_t pc) {
    pc_ = pc;
    switch (o.code) {
      case DOp::Const: {
        bool sng;
        uint32_t k = constant(o.kv, sng);
        emit(NOp::KPush).k = k;
        push(sng);
        return;
      }
      case DOp::Var: {
        const bool sng = var(o.var).type == ValueType::Single;
        emit(sng ? NOp::VarS : NOp::VarI).var = o.var;
        push(sng);
        return;
      }
      case DOp::Subscript:
        emit(top_sng() ? NOp::SubS : NOp::SubI).k = o.off;
        sng_[depth_] = false;
        return;
      case DOp::Elem: {
        const bool sng = var(o.var).type == ValueType::Single;
        NumOp& e = emit(sng ? NOp::ElemS : NOp::ElemI, o.arg);
        e.var = o.var;
        depth_ -= o.arg;
        push(sng);
        return;
      }
      case DOp::ElemTarget:
        var(o.var);
        emit(NOp::ElemTarget, o.arg).var = o.var;
        depth_ -= o.arg;
        return;
      case DOp::Neg:
        emit(top_sng() ? NOp::NegS : NOp::NegI);
        return;
      case DOp::Not:
        if (top_sng()) emit(NOp::ToIntS);
        emit(NOp::NotI);
        sng_[depth_] = false;
        return;
      case DOp::Arith:
        return arith(o);
      case DOp::ArithK:
        return arith_k(o);
      case DOp::IntLeft:
        if (top_sng()) emit(NOp::ToIntS);
        sng_[depth_] = false;
        return;
      case DOp::IntOp:
        // The right operand is an integer once converted: a hand-over at the operation itself
        // (MOD or \ by 0, -32768 \ -1) must give it to the general form as one.
        if (top_sng()) emit(NOp::ToIntS);
        sng_[depth_] = false;
        emit(o.arg == tok::Mod || o.arg == tok::IntDivide ? NOp::DivModII : NOp::LogicII, o.arg);
        --depth_;
        sng_[depth_] = false;
        return;
      case DOp::Rel:
        return compare(o);
      case DOp::RelK:
        return compare_k(o);
      case DOp::PowLeft:
        if (!top_sng()) emit(NOp::CvtTop);
        sng_[depth_] = true;
        return;
      case DOp::Pow:
        if (!top_sng()) emit(NOp::CvtTop);
        emit(NOp::PowSS);
        --depth_;
        return;
      case DOp::Func:
        // A single function of a single argument (an integer converts exactly); ABS INT FIX
        // take an integer as an integer, which the typed form leaves to the general one.
        if (o.single_fn == nullptr || (!o.arg && !top_sng())) throw NotCovered{};
        if (!top_sng()) emit(NOp::CvtTop);
        emit(NOp::FuncS).fn = o.single_fn;
        sng_[depth_] = true;
        return;
      case DOp::ClearQuiet:
        emit(NOp::ClearQuiet);
        return;
      case DOp::Assign: {
        const bool target_sng = var(o.var).type == ValueType::Single;
        emit(top_sng() ? (target_sng ? NOp::AssignS : NOp::AssignSI)
                       : (target_sng ? NOp::AssignIS : NOp::AssignI));
        --depth_;
        return;
      }
      case DOp::End:
        emit(top_sng() ? NOp::EndS : NOp::EndI);
        --depth_;
        return;
    }
  }
};

NOp offset(NOp base, NOp from, NOp code) {
  return static_cast<NOp>(static_cast<uint8_t>(base) + static_cast<uint8_t>(code) -
                          static_cast<uint8_t>(from));
}
bool within(NOp code, NOp first, NOp last) {
  return code >= first && code <= last;
}

// The pair a variable read makes with the operation after it, or EndI when none.
NOp fused(NOp load, NOp next) {
  if (load == NOp::VarS) {
    if (within(next, NOp::AddSK, NOp::DivSK)) return offset(NOp::VAddSK, NOp::AddSK, next);
    if (within(next, NOp::AddSS, NOp::DivSS)) return offset(NOp::AddSV, NOp::AddSS, next);
    if (next == NOp::CmpSK) return NOp::VCmpSK;
    if (next == NOp::CmpSS) return NOp::CmpSV;
    if (next == NOp::FuncS) return NOp::VFuncS;
    if (next == NOp::FuncSQ) return NOp::VFuncSQ;
  } else if (load == NOp::VarI) {
    if (within(next, NOp::AddIK, NOp::MulIK)) return offset(NOp::VAddIK, NOp::AddIK, next);
    if (within(next, NOp::AddII, NOp::MulII)) return offset(NOp::AddIV, NOp::AddII, next);
    if (next == NOp::CmpIK) return NOp::VCmpIK;
    if (next == NOp::CmpII) return NOp::CmpIV;
    if (next == NOp::SubI) return NOp::VSubI;
  }
  return NOp::EndI;
}

// x^2 by a constant 2 (made a single): the power's one square, without the constant's push.
void square(std::vector<NumOp>& ops) {
  const uint32_t two = int_to_single(2).bits;
  std::vector<NumOp> out;
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].code == NOp::KPush && ops[i].k == two && i + 1 < ops.size() &&
        ops[i + 1].code == NOp::PowSS) {
      NumOp q = ops[i + 1];
      q.code = NOp::SquareS;
      q.depth = ops[i].depth;
      q.mask = ops[i].mask;
      out.push_back(q);
      ++i;
      continue;
    }
    out.push_back(ops[i]);
  }
  ops = std::move(out);
}

// Makes pairs one; a constant made a single at once is pushed as that single.
void fuse(std::vector<NumOp>& ops) {
  std::vector<NumOp> quiet;  // first a function and the ClearQuiet after it
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].code == NOp::FuncS && i + 1 < ops.size() && ops[i + 1].code == NOp::ClearQuiet) {
      quiet.push_back(ops[i]);
      quiet.back().code = NOp::FuncSQ;
      ++i;
      continue;
    }
    quiet.push_back(ops[i]);
  }
  ops = std::move(quiet);
  std::vector<NumOp> out;
  for (size_t i = 0; i < ops.size(); ++i) {
    const NumOp& o = ops[i];
    if (i + 1 < ops.size()) {
      const NumOp& next = ops[i + 1];
      if (o.code == NOp::KPush && next.code == NOp::CvtTop) {
        NumOp k = o;
        k.k = int_to_single(int_of(o.k)).bits;
        out.push_back(k);
        ++i;
        continue;
      }
      const NOp pair = fused(o.code, next.code);
      if (pair != NOp::EndI) {
        NumOp p = next;
        p.code = pair;
        p.var = o.var;
        out.push_back(p);
        ++i;
        continue;
      }
    }
    out.push_back(o);
  }
  ops = std::move(out);
  square(ops);
}

// A variable (or a variable and its first operation), two or more operations by constants or
// variables, the assignment.
TypedShape chain_of(const std::vector<NumOp>& ops) {
  if (ops.size() < 3) return TypedShape::None;
  const NOp first = ops.front().code, last = ops.back().code;
  bool single;
  if (first == NOp::VarS || within(first, NOp::VAddSK, NOp::VDivSK)) {
    single = true;
  } else if (first == NOp::VarI || within(first, NOp::VAddIK, NOp::VMulIK)) {
    single = false;
  } else {
    return TypedShape::None;
  }
  if (last != (single ? NOp::AssignS : NOp::AssignI)) return TypedShape::None;
  if (ops.size() == 3 && (first == NOp::VarS || first == NOp::VarI)) return TypedShape::None;
  for (size_t i = 1; i + 1 < ops.size(); ++i) {
    const NOp c = ops[i].code;
    const bool step = single
                          ? within(c, NOp::AddSK, NOp::DivSK) || within(c, NOp::AddSV, NOp::DivSV)
                          : within(c, NOp::AddIK, NOp::MulIK) || within(c, NOp::AddIV, NOp::MulIV);
    if (!step) return TypedShape::None;
  }
  return single ? TypedShape::LetChainS : TypedShape::LetChainI;
}

// An element of one subscript, that subscript a variable: an integer one (VSubI) or a single
// one (VarS, SubS), then the element's operation. The operations after it, or nullptr.
const NumOp* after_element(const std::vector<NumOp>& ops, NOp element) {
  size_t i = 0;
  if (ops.size() > 1 && ops[0].code == NOp::VSubI) {
    i = 1;
  } else if (ops.size() > 2 && ops[0].code == NOp::VarS && ops[1].code == NOp::SubS) {
    i = 2;
  } else {
    return nullptr;
  }
  if (ops[i].code != element || ops[i].arg != 1) return nullptr;
  return ops.data() + i + 1;
}

// A(I)=V or A(I)=k of the element's own type, and A(I) relop k.
TypedShape element_shape(const std::vector<NumOp>& ops) {
  const NumOp* const end = ops.data() + ops.size();
  if (const NumOp* o = after_element(ops, NOp::ElemTarget); o && end - o == 2) {
    const bool k = o[0].code == NOp::KPush;
    if ((o[1].code == NOp::AssignI && (k || o[0].code == NOp::VarI)) ||
        (o[1].code == NOp::AssignS && (k || o[0].code == NOp::VarS))) {
      return TypedShape::LetElement;
    }
  }
  for (NOp e : {NOp::ElemI, NOp::ElemS}) {
    const NumOp* o = after_element(ops, e);
    if (o && end - o == 2 && o[0].code == (e == NOp::ElemI ? NOp::CmpIK : NOp::CmpSK) &&
        o[1].code == NOp::EndI) {
      return TypedShape::CondElement;
    }
  }
  return TypedShape::None;
}

TypedShape shape_of(const std::vector<NumOp>& ops) {
  const auto is = [&](std::initializer_list<std::pair<NOp, NOp>> pattern) {
    if (ops.size() != pattern.size()) return false;
    size_t i = 0;
    for (const auto& [first, last] : pattern) {
      if (!within(ops[i++].code, first, last)) return false;
    }
    return true;
  };
  if (is({{NOp::VAddSK, NOp::VDivSK}, {NOp::AssignS, NOp::AssignS}})) return TypedShape::LetSK;
  if (is({{NOp::VarS, NOp::VarS}, {NOp::AddSV, NOp::DivSV}, {NOp::AssignS, NOp::AssignS}})) {
    return TypedShape::LetSV;
  }
  if (is({{NOp::VAddIK, NOp::VMulIK}, {NOp::AssignI, NOp::AssignI}})) return TypedShape::LetIK;
  if (is({{NOp::VarI, NOp::VarI}, {NOp::AddIV, NOp::MulIV}, {NOp::AssignI, NOp::AssignI}})) {
    return TypedShape::LetIV;
  }
  if (const TypedShape chain = chain_of(ops); chain != TypedShape::None) return chain;
  if (is({{NOp::VFuncS, NOp::VFuncSQ}, {NOp::AssignS, NOp::AssignS}})) {
    return TypedShape::LetFunctionS;
  }
  if (is({{NOp::VarS, NOp::VarS}, {NOp::SquareS, NOp::SquareS}, {NOp::AssignS, NOp::AssignS}})) {
    return TypedShape::LetSquareS;
  }
  if (const TypedShape element = element_shape(ops); element != TypedShape::None) return element;
  if (is({{NOp::VCmpSK, NOp::VCmpSK}, {NOp::EndI, NOp::EndI}})) return TypedShape::CondSK;
  if (is({{NOp::VarS, NOp::VarS}, {NOp::CmpSV, NOp::CmpSV}, {NOp::EndI, NOp::EndI}})) {
    return TypedShape::CondSV;
  }
  if (is({{NOp::VCmpIK, NOp::VCmpIK}, {NOp::EndI, NOp::EndI}})) return TypedShape::CondIK;
  if (is({{NOp::VarI, NOp::VarI}, {NOp::CmpIV, NOp::CmpIV}, {NOp::EndI, NOp::EndI}})) {
    return TypedShape::CondIV;
  }
  return TypedShape::None;
}

}  // namespace

// The pending values as the general form holds them, and the general form from o.pc on.
Value typed::hand_over(Interp& in, DecodedForm& f, const NumOp& o, const uint32_t* stack,
                       uint16_t target) {
  Value values[kMaxTypedDepth + 1];
  for (int d = 1; d <= o.depth; ++d) {
    Value& v = values[d];
    if (o.mask & (1u << (d - 1))) {
      v.type = v.num.type = ValueType::Single;
      v.num.s = sng(stack[d]);
    } else {
      v.type = v.num.type = ValueType::Integer;
      v.num.i = int_of(stack[d]);
    }
  }
  Value out;
  run_general_from(in, f, o.pc, target, values, o.depth, out);
  return out;
}

namespace {
bool reads_variable(NOp code) {
  return code == NOp::VarI || code == NOp::VarS || code >= NOp::VAddSK;
}

// The loop, for each place the result goes.
void let_loop(Interp& in, DecodedForm& f, uint16_t target) {
  bool unused;
  run_typed<TypedSink::Let>(in, f, target, nullptr, unused);
  restore_end(in, f.end);
}
bool condition_loop(Interp& in, DecodedForm& f) {
  bool truth;
  run_typed<TypedSink::Truth>(in, f, 0, nullptr, truth);
  restore_end(in, f.end);
  return truth;
}
void value_loop(Interp& in, DecodedForm& f, Value& out) {
  bool unused;
  run_typed<TypedSink::Value>(in, f, 0, &out, unused);
  restore_end(in, f.end);
}

// The shapes without the loop. Each shape is a try: its host path alone, false before anything
// changed where the loop must report a fault or hand an integer result over (the loop then runs
// the form from its start). The common case calls nothing and keeps no registers.
template <bool (*kHostOp)(Single, Single, Single&), bool kConstant>
bool try_let_single(Interp& in, DecodedForm& f, uint16_t target) {
  const NumOp* o = f.num.data();
  uint8_t* const ws = in.ws.data();
  Single r;
  if (!kHostOp(sng(load32(ws, o)), sng(kConstant ? o->k : load32(ws, o + 1)), r)) [[unlikely]]
    return false;
  std::memcpy(ws + target, &r.bits, 4);
  return true;
}

template <NOp kOp, bool kConstant>
bool try_let_integer(Interp& in, DecodedForm& f, uint16_t target) {
  const NumOp* o = f.num.data();
  uint8_t* const ws = in.ws.data();
  const int32_t a = load16(ws, o), b = kConstant ? static_cast<int32_t>(o->k) : load16(ws, o + 1);
  const int32_t r = kOp == NOp::AddII ? a + b : kOp == NOp::SubII ? a - b : a * b;
  if (!fits(r) || (kOp == NOp::SubII && b == -32768)) [[unlikely]]
    return false;
  const int16_t i = static_cast<int16_t>(r);
  std::memcpy(ws + target, &i, 2);
  return true;
}

// One step of a chain on the host's value: op 0..3 for + - * /; false where the host's result
// is not the format's (the loop then runs the form from its start).
[[gnu::always_inline]] inline bool host_step(unsigned op, float& acc, Single b) {
  using namespace single_detail;
  const float h = to_host(b);
  switch (op) {
    case 0:
      acc += h;
      break;
    case 1:
      acc -= h;
      break;
    case 2:
      acc *= h;
      break;
    default:
      acc /= h;
      break;
  }
  return host_result_kept(acc, op < 2);
}

bool try_let_single_chain(Interp& in, DecodedForm& f, uint16_t target) {
  using namespace single_detail;
  const NumOp* o = f.num.data();
  uint8_t* const ws = in.ws.data();
  float acc = to_host(sng(load32(ws, o)));
  if (o->code != NOp::VarS &&
      !host_step(static_cast<unsigned>(o->code) - static_cast<unsigned>(NOp::VAddSK), acc,
                 sng(o->k))) {
    return false;
  }
  for (++o; o->code != NOp::AssignS; ++o) {
    const bool var = o->code >= NOp::AddSV;
    const unsigned op =
        static_cast<unsigned>(o->code) - static_cast<unsigned>(var ? NOp::AddSV : NOp::AddSK);
    if (!host_step(op, acc, sng(var ? load32(ws, o) : o->k))) [[unlikely]]
      return false;
  }
  Single r;
  from_host(acc, r);  // taken: the last step was tested
  std::memcpy(ws + target, &r.bits, 4);
  return true;
}

// One integer step: op 0..2 for + - *; false where the loop must hand the result over.
[[gnu::always_inline]] inline bool int_step(unsigned op, int32_t& acc, int32_t b) {
  switch (op) {
    case 0:
      acc += b;
      break;
    case 1:
      if (b == -32768) return false;
      acc -= b;
      break;
    default:
      acc *= b;
      break;
  }
  return fits(acc);
}

bool try_let_integer_chain(Interp& in, DecodedForm& f, uint16_t target) {
  const NumOp* o = f.num.data();
  uint8_t* const ws = in.ws.data();
  int32_t acc = load16(ws, o);
  if (o->code != NOp::VarI &&
      !int_step(static_cast<unsigned>(o->code) - static_cast<unsigned>(NOp::VAddIK), acc,
                static_cast<int32_t>(o->k))) {
    return false;
  }
  for (++o; o->code != NOp::AssignI; ++o) {
    const bool var = o->code >= NOp::AddIV;
    const unsigned op =
        static_cast<unsigned>(o->code) - static_cast<unsigned>(var ? NOp::AddIV : NOp::AddIK);
    if (!int_step(op, acc, var ? load16(ws, o) : static_cast<int32_t>(o->k))) [[unlikely]]
      return false;
  }
  const int16_t i = static_cast<int16_t>(acc);
  std::memcpy(ws + target, &i, 2);
  return true;
}

// V = fn(W): the function's status is all that can go wrong, and the function changes nothing,
// so the quiet arithmetic begins once its result is known to be good.
bool try_let_function(Interp& in, DecodedForm& f, uint16_t target) {
  const NumOp* o = f.num.data();
  uint8_t* const ws = in.ws.data();
  const SingleResult r = o->fn(sng(load32(ws, o)));
  if (r.status != NumStatus::Ok) [[unlikely]]
    return false;
  begin_quiet_arith(in);
  if (o->code == NOp::VFuncSQ) in.SuppressOverflowMessage = false;
  std::memcpy(ws + target, &r.value.bits, 4);
  return true;
}

// V = W^2, the power's one square.
bool try_let_square(Interp& in, DecodedForm& f, uint16_t target) {
  const NumOp* o = f.num.data();
  uint8_t* const ws = in.ws.data();
  const Single x = sng(load32(ws, o));
  Single r;
  if (!host_mul(x, x, r)) [[unlikely]]
    return false;
  begin_quiet_arith(in);
  std::memcpy(ws + target, &r.bits, 4);
  return true;
}

// The subscript and the element of the shapes above (o on their first operation, left on the
// one after the element's), as VSubI or SubS and the element's operation make them: false where
// the loop must (a subscript not a whole number, below the base or outside the array), before
// anything changed.
[[gnu::always_inline]] inline bool try_element(Interp& in, const DecodedForm& f, const NumOp*& o,
                                               uint16_t& addr) {
  uint8_t* const ws = in.ws.data();
  int32_t i;
  if (o->code == NOp::VSubI) {
    i = load16(ws, o);
  } else if (!small_whole(load32(ws, o++), i)) {
    return false;
  }
  const uint32_t off = o++->k;
  if (i < 0) return false;
  uint16_t s = static_cast<uint16_t>(i);
  if (in.values.OptionBase == 1) {
    if (s == 0) return false;
    --s;
  }
  const DecodedVar& v = f.vars[o++->var];
  if (v.dims != 1 || s >= v.sizes[0]) return false;
  in.ws.set_word(static_cast<uint16_t>(in.SP - off), s);
  addr = static_cast<uint16_t>(v.first + s * static_cast<uint8_t>(v.type));
  return true;
}

bool try_let_element(Interp& in, DecodedForm& f, uint16_t) {
  const NumOp* o = f.num.data();
  uint16_t addr;
  if (!try_element(in, f, o, addr)) return false;
  uint8_t* const ws = in.ws.data();
  const bool integer = o[1].code == NOp::AssignI;
  const uint32_t value = o->code == NOp::KPush ? o->k
                         : integer             ? static_cast<uint32_t>(load16(ws, o))
                                               : load32(ws, o);
  std::memcpy(ws + addr, &value, integer ? 2 : 4);
  return true;
}

using TryLet = bool (*)(Interp&, DecodedForm&, uint16_t);

// A shape's routine: its try, else the loop.
template <TryLet kTry>
void let_shape(Interp& in, DecodedForm& f, uint16_t target) {
  if (!kTry(in, f, target)) [[unlikely]]
    return let_loop(in, f, target);
  restore_end(in, f.end);
}

// A LET statement linked to a form of that shape: the statement's checks, the try, and where it
// fails the loop from where LET's statement run would start it. A form that no longer runs by
// that shape (bound again) goes LET's statement run's way.
template <TryLet kTry>
void let_statement(Interp& in, const DecodedStatement& d) {
  DecodedForm& f = linked_form(d);
  if (!plain_entry(in, d) || in.values.FnDepth != 0 || f.run_let != let_shape<kTry> ||
      !runs_at_top(in, f, DecodedForm::Kind::Let)) [[unlikely]] {
    return run_let_statement(in, d);
  }
  if (d.line_start) in.CurrentLine = d.line;
  enter(in, f);
  const uint16_t target = f.vars[f.target].addr;
  if (!kTry(in, f, target)) [[unlikely]] {
    in.TextPtr = d.fetch.text_ptr;
    in.LastFetch = d.fetch.last_fetch;
    return let_loop(in, f, target);
  }
  restore_end(in, f.end);
}

// The comparison's truth for a mask (> 1, = 2, < 4); false where two singles are not both
// nonzero of one sign, which the loop compares.
template <bool kSingle, bool kConstant>
[[gnu::always_inline]] inline bool try_condition(Interp& in, const DecodedForm& f, bool& truth) {
  const NumOp* o = f.num.data();
  const uint8_t* const ws = in.ws.data();
  unsigned outcome;
  if constexpr (kSingle) {
    uint32_t x = load32(ws, o), y = kConstant ? o->k : load32(ws, o + 1);
    if (!ordered_words(x, y)) return false;
    outcome = outcome_bits(x, y);
  } else {
    const int32_t b = kConstant ? static_cast<int32_t>(o->k) : load16(ws, o + 1);
    outcome = outcome_bits(load16(ws, o), b);
  }
  truth = (o[!kConstant].arg & outcome) != 0;
  return true;
}

// V relop k for a positive single k: try_condition's with k's sign and zero test made once.
bool try_condition_positive(Interp& in, const DecodedForm& f, bool& truth) {
  const NumOp* o = f.num.data();
  const uint32_t x = load32(in.ws.data(), o), y = o->k;
  if ((x & 0x800000u) != 0 || x < 1u << 24) return false;
  truth = (o->arg & outcome_bits(x, y)) != 0;
  return true;
}

// A(I) relop k: the element's compare as try_condition's.
bool try_condition_element(Interp& in, const DecodedForm& f, bool& truth) {
  const NumOp* o = f.num.data();
  uint16_t addr;
  if (!try_element(in, f, o, addr)) return false;
  const uint8_t* const ws = in.ws.data();
  unsigned outcome;
  if (o->code == NOp::CmpSK) {
    uint32_t x, y = o->k;
    std::memcpy(&x, ws + addr, 4);
    if (!ordered_words(x, y)) return false;
    outcome = outcome_bits(x, y);
  } else {
    int16_t a;
    std::memcpy(&a, ws + addr, 2);
    outcome = outcome_bits(int32_t{a}, static_cast<int32_t>(o->k));
  }
  truth = (o->arg & outcome) != 0;
  return true;
}

using TryCondition = bool (*)(Interp&, const DecodedForm&, bool&);

template <TryCondition kTry>
bool condition_shape(Interp& in, DecodedForm& f) {
  bool truth;
  if (!kTry(in, f, truth)) [[unlikely]]
    return condition_loop(in, f);
  restore_end(in, f.end);
  return truth;
}

template <TryCondition kTry>
void value_shape(Interp& in, DecodedForm& f, Value& out) {
  bool truth;
  if (!kTry(in, f, truth)) [[unlikely]]
    return value_loop(in, f, out);
  out.type = out.num.type = ValueType::Integer;
  out.num.i = truth ? -1 : 0;
  restore_end(in, f.end);
}

// Where the condition's form leaves the reader when IF runs straight to it (see
// link_condition): anywhere (put it there, then IF's way), or on the THEN or GOTO, with no
// constant read last or with one read there.
enum class ConditionEnd : uint8_t { Anywhere, OnToken, OnTokenAfterConstant };

// An IF statement linked to a condition of that shape: the checks IF's run and the form's
// look-up make, the comparison, the rest of IF. Anything else (the loop's comparison too) goes
// IF's run's way, which does it all again: nothing was changed but what it changes the same.
template <TryCondition kTry, ConditionEnd kEnd>
void if_statement(Interp& in, const DecodedStatement& d) {
  DecodedForm& f = linked_form(d);
  bool truth;
  if (!plain_entry(in, d) || in.values.FnDepth != 0 || f.run_condition != condition_shape<kTry> ||
      !runs_at_top(in, f, DecodedForm::Kind::Expression) ||
      f.entry_on_const != decoded::constant_current(in, d.ops.name) || !kTry(in, f, truth))
      [[unlikely]] {
    return run_if_form(in, d);
  }
  if (d.line_start) in.CurrentLine = d.line;
  enter(in, f);
  const DecodedOperands& o = d.ops;
  // if_from_token, the reader not put on the THEN or GOTO first: each path moves it on from
  // there. The holder the condition's end loads is put back only where nothing after loads its
  // own (a true branch's fetch that read a constant); with no such holder, one current after
  // the token takes IF's way.
  if (kEnd == ConditionEnd::OnTokenAfterConstant ||
      (kEnd == ConditionEnd::OnToken &&
       (in.Const.code == 0 || static_cast<uint16_t>(o.after + 1) != in.Const.after))) [[likely]] {
    if (kEnd == ConditionEnd::OnTokenAfterConstant && !(truth && d.fetch.has_constant)) {
      std::memcpy(static_cast<void*>(&in.Const), &f.end.constant, sizeof in.Const);
    }
    return if_from_token(in, d, truth);
  }
  restore_end(in, f.end);
  if_after_condition(in, d, truth);
}

template <bool kConstant>
TryLet try_single_for(NOp code) {
  switch (code) {
    case NOp::VAddSK:
    case NOp::AddSV:
      return try_let_single<host_add, kConstant>;
    case NOp::VSubSK:
    case NOp::SubSV:
      return try_let_single<host_sub, kConstant>;
    case NOp::VMulSK:
    case NOp::MulSV:
      return try_let_single<host_mul, kConstant>;
    default:
      return try_let_single<host_div, kConstant>;
  }
}

template <bool kConstant>
TryLet try_integer_for(NOp code) {
  switch (code) {
    case NOp::VAddIK:
    case NOp::AddIV:
      return try_let_integer<NOp::AddII, kConstant>;
    case NOp::VSubIK:
    case NOp::SubIV:
      return try_let_integer<NOp::SubII, kConstant>;
    default:
      return try_let_integer<NOp::MulII, kConstant>;
  }
}

// The routines of each try, as a table: a template's instances are named only where made.
struct LetRoutines {
  TryLet attempt;
  TypedLet run;
  DecodedRun statement;
};
template <TryLet kTry>
constexpr LetRoutines let_routines() {
  return {kTry, let_shape<kTry>, let_statement<kTry>};
}
constexpr LetRoutines kLetRoutines[] = {
    let_routines<try_let_single<host_add, true>>(),
    let_routines<try_let_single<host_sub, true>>(),
    let_routines<try_let_single<host_mul, true>>(),
    let_routines<try_let_single<host_div, true>>(),
    let_routines<try_let_single<host_add, false>>(),
    let_routines<try_let_single<host_sub, false>>(),
    let_routines<try_let_single<host_mul, false>>(),
    let_routines<try_let_single<host_div, false>>(),
    let_routines<try_let_integer<NOp::AddII, true>>(),
    let_routines<try_let_integer<NOp::SubII, true>>(),
    let_routines<try_let_integer<NOp::MulII, true>>(),
    let_routines<try_let_integer<NOp::AddII, false>>(),
    let_routines<try_let_integer<NOp::SubII, false>>(),
    let_routines<try_let_integer<NOp::MulII, false>>(),
    let_routines<try_let_single_chain>(),
    let_routines<try_let_integer_chain>(),
    let_routines<try_let_function>(),
    let_routines<try_let_square>(),
    let_routines<try_let_element>(),
};

void choose_let(DecodedForm& f, TryLet attempt) {
  for (const LetRoutines& r : kLetRoutines) {
    if (r.attempt == attempt) {
      f.run_let = r.run;
      f.let_statement = r.statement;
      return;
    }
  }
}

template <TryCondition kTry>
void choose_condition(DecodedForm& f) {
  f.run_condition = condition_shape<kTry>;
  f.run_value = value_shape<kTry>;
  f.if_statement = if_statement<kTry, ConditionEnd::Anywhere>;
  f.if_statement_on_token = if_statement<kTry, ConditionEnd::OnToken>;
  f.if_statement_after_constant = if_statement<kTry, ConditionEnd::OnTokenAfterConstant>;
}

void choose_routines(DecodedForm& f) {
  f.run_let = let_loop;
  f.run_condition = condition_loop;
  f.run_value = value_loop;
  const NumOp* o = f.num.data();
  switch (f.shape) {
    case TypedShape::LetSK:
      return choose_let(f, try_single_for<true>(o[0].code));
    case TypedShape::LetSV:
      return choose_let(f, try_single_for<false>(o[1].code));
    case TypedShape::LetIK:
      return choose_let(f, try_integer_for<true>(o[0].code));
    case TypedShape::LetIV:
      return choose_let(f, try_integer_for<false>(o[1].code));
    case TypedShape::LetChainS:
      return choose_let(f, try_let_single_chain);
    case TypedShape::LetChainI:
      return choose_let(f, try_let_integer_chain);
    case TypedShape::LetFunctionS:
      return choose_let(f, try_let_function);
    case TypedShape::LetSquareS:
      return choose_let(f, try_let_square);
    case TypedShape::LetElement:
      return choose_let(f, try_let_element);
    case TypedShape::CondElement:
      return choose_condition<try_condition_element>(f);
    case TypedShape::CondSK:
      if ((o[0].k & 0x800000u) == 0 && o[0].k >= 1u << 24) {
        return choose_condition<try_condition_positive>(f);
      }
      return choose_condition<try_condition<true, true>>(f);
    case TypedShape::CondSV:
      return choose_condition<try_condition<true, false>>(f);
    case TypedShape::CondIK:
      return choose_condition<try_condition<false, true>>(f);
    case TypedShape::CondIV:
      return choose_condition<try_condition<false, false>>(f);
    case TypedShape::None:
      return;
  }
}

}  // namespace

void bind_typed_form(DecodedForm& f) {
  f.typed_ready = !f.num.empty();
  for (NumOp& o : f.num) {
    if (!reads_variable(o.code)) continue;
    o.addr = f.vars[o.var].addr;
    if (o.addr == 0) f.typed_ready = false;
  }
  // The shapes' statement runs, where choose_routines finds a shape.
  f.let_statement = f.if_statement = f.if_statement_on_token = f.if_statement_after_constant =
      nullptr;
  if (f.typed_ready) {
    choose_routines(f);
  } else {
    f.run_let = general_let;
    f.run_condition = general_condition;
    f.run_value = general_value;
  }
  f.ready[0] = f.ready[1] = 0;
  f.ready[static_cast<uint8_t>(f.kind)] = f.bound_stamp;
}

void make_typed_form(const Interp& in, DecodedForm& f) {
  f.num.clear();
  try {
    Translator(in, f).run();
    fuse(f.num);
    f.shape = shape_of(f.num);
  } catch (const NotCovered&) {
    f.num.clear();
  }
}

}  // namespace tarvic
