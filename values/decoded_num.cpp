// The typed forms of decoded expressions (values/decoded_num.h): made from the general form's
// operations with the types the decoder knows, and run on raw bits.
#include "values/decoded_num.h"

#include <cstring>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/arith_integer.h"
#include "values/arith_single.h"
#include "values/decoded_form.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/variables.h"

namespace tarvic {
namespace {

constexpr int kMaxTyped = 16;  // values pending at once (the general form's own limit)

// ---- Making the typed form ------------------------------------------------------------------

struct NotCovered {};

class Translator {
 public:
  Translator(const Interp& in, DecodedForm& f) : in_(in), f_(f) {}

  void run() {
    for (size_t pc = 0; pc < f_.ops.size(); ++pc) op(f_.ops[pc], static_cast<uint16_t>(pc));
  }

 private:
  const Interp& in_;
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
        if (top_sng()) emit(NOp::ToIntS);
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

// ---- Running it -------------------------------------------------------------------------------

inline Single sng(uint32_t bits) {
  return Single{bits};
}
inline int16_t int_of(uint32_t bits) {
  return static_cast<int16_t>(bits);
}
inline uint32_t bits_of(int32_t i) {
  return static_cast<uint32_t>(i);
}
inline bool fits(int32_t v) {
  return v >= -32768 && v <= 32767;
}

// A single that holds a whole number of magnitude below 32768: that integer (see the general
// form's subscripts).
inline bool small_whole(uint32_t bits, int32_t& out) {
  const uint32_t e = bits >> 24;
  if (e == 0) {
    out = 0;
    return true;
  }
  if (e < 129 || e > 143) return false;
  const uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const uint32_t shift = 152 - e;
  if (m & ((1u << shift) - 1)) return false;
  const int32_t v = static_cast<int32_t>(m >> shift);
  out = bits & 0x800000u ? -v : v;
  return true;
}

inline uint32_t single_result(Interp& in, SingleResult r) {
  if (r.status == NumStatus::Ok) [[likely]]
    return r.value.bits;
  return checked(in, r).bits;
}

inline int16_t to_int_checked(Interp& in, uint32_t bits) {
  return checked(in, single_to_int(sng(bits)));
}

// The subscript the top value makes, as the general form's Subscript does.
inline uint32_t subscript(Interp& in, int32_t i, uint32_t off) {
  if (i < 0) raise_error(Err::IllegalFunctionCall);
  uint16_t s = static_cast<uint16_t>(i);
  if (in.values.OptionBase == 1) {
    if (s == 0) raise_error(Err::SubscriptOutOfRange);
    --s;
  }
  in.ws.set_word(static_cast<uint16_t>(in.SP - off), s);
  return s;
}

// The element the subscripts at top[1-count..0] select, the last one on top.
inline uint16_t element(const Interp& in, const DecodedVar& v, uint8_t count, const uint32_t* top) {
  if (v.dims == count && count <= 4) {
    uint32_t index = 0;
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t s = static_cast<uint16_t>(top[-static_cast<int>(k)]);
      if (s >= v.sizes[k]) raise_error(Err::SubscriptOutOfRange);
      index = index * v.sizes[k] + s;
    }
    return static_cast<uint16_t>(v.first + index * static_cast<uint8_t>(v.type));
  }
  return element_at(in, v.addr, count,
                    [&](uint32_t k) { return static_cast<uint16_t>(top[-static_cast<int>(k)]); });
}

inline uint32_t compare_outcome(uint8_t mask, int order) {
  const uint8_t outcome = order < 0 ? 4 : order == 0 ? 2 : 1;
  return (mask & outcome) ? 0xFFFFFFFFu : 0u;
}

inline uint32_t int_compare_outcome(uint8_t mask, int32_t a, int32_t b) {
  return compare_outcome(mask, (a > b) - (a < b));
}

// The pending values as the general form holds them, and the general form from o.pc on.
[[gnu::cold, gnu::noinline]] void hand_over(Interp& in, DecodedForm& f, const NumOp& o,
                                            const uint32_t* stack, uint16_t target, Value& out) {
  Value values[kMaxTyped + 1];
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
  run_general_from(in, f, o.pc, target, values, o.depth, out);
}

}  // namespace

void make_typed_form(const Interp& in, DecodedForm& f) {
  f.num.clear();
  try {
    Translator(in, f).run();
  } catch (const NotCovered&) {
    f.num.clear();
  }
}

void run_typed_form(Interp& in, DecodedForm& f, uint16_t target, Value& out) {
  uint32_t stack[kMaxTyped + 1];
  uint32_t* top = stack;
  const NumOp* o = f.num.data();
  const DecodedVar* vars = f.vars.data();
  uint8_t* const ws = in.ws.data();
  try {
    for (;; ++o) {
      switch (o->code) {
        case NOp::KPush:
          *++top = o->k;
          break;
        case NOp::VarI: {
          const uint16_t a = vars[o->var].addr;
          int16_t i = 0;
          if (a != 0) std::memcpy(&i, ws + a, 2);
          *++top = bits_of(i);
          break;
        }
        case NOp::VarS: {
          const uint16_t a = vars[o->var].addr;
          uint32_t s = 0;
          if (a != 0) std::memcpy(&s, ws + a, 4);
          *++top = s;
          break;
        }
        case NOp::SubI:
          *top = subscript(in, static_cast<int32_t>(*top), o->k);
          break;
        case NOp::SubS: {
          int32_t i;
          if (!small_whole(*top, i)) i = to_int_checked(in, *top);
          *top = subscript(in, i, o->k);
          break;
        }
        case NOp::ElemI: {
          const uint16_t a = element(in, vars[o->var], o->arg, top);
          top -= o->arg - 1;
          int16_t i;
          std::memcpy(&i, ws + a, 2);
          *top = bits_of(i);
          break;
        }
        case NOp::ElemS: {
          const uint16_t a = element(in, vars[o->var], o->arg, top);
          top -= o->arg - 1;
          std::memcpy(top, ws + a, 4);
          break;
        }
        case NOp::ElemTarget:
          target = element(in, vars[o->var], o->arg, top);
          top -= o->arg;
          break;
        case NOp::CvtTop:
          *top = int_to_single(int_of(*top)).bits;
          break;
        case NOp::CvtNext:
          top[-1] = int_to_single(int_of(top[-1])).bits;
          break;
        case NOp::ToIntS:
          *top = bits_of(to_int_checked(in, *top));
          break;
        case NOp::NegI:
          if (*top == bits_of(-32768)) goto hand;
          *top = bits_of(-static_cast<int32_t>(*top));
          break;
        case NOp::NegS:
          *top = single_negate(sng(*top)).bits;
          break;
        case NOp::NotI:
          *top = bits_of(int_of(~*top));
          break;
        case NOp::AddII: {
          const int32_t r = static_cast<int32_t>(top[-1]) + static_cast<int32_t>(top[0]);
          if (!fits(r)) goto hand;
          *--top = bits_of(r);
          break;
        }
        case NOp::SubII: {
          const int32_t b = static_cast<int32_t>(top[0]);
          const int32_t r = static_cast<int32_t>(top[-1]) - b;
          if (!fits(r) || b == -32768) goto hand;
          *--top = bits_of(r);
          break;
        }
        case NOp::MulII: {
          const int32_t r = static_cast<int32_t>(top[-1]) * static_cast<int32_t>(top[0]);
          if (!fits(r)) goto hand;
          *--top = bits_of(r);
          break;
        }
        case NOp::AddIK: {
          const int32_t r = static_cast<int32_t>(*top) + static_cast<int32_t>(o->k);
          if (!fits(r)) goto hand;
          *top = bits_of(r);
          break;
        }
        case NOp::SubIK: {
          const int32_t b = static_cast<int32_t>(o->k);
          const int32_t r = static_cast<int32_t>(*top) - b;
          if (!fits(r) || b == -32768) goto hand;
          *top = bits_of(r);
          break;
        }
        case NOp::MulIK: {
          const int32_t r = static_cast<int32_t>(*top) * static_cast<int32_t>(o->k);
          if (!fits(r)) goto hand;
          *top = bits_of(r);
          break;
        }
        case NOp::AddSS:
          top[-1] = single_result(in, single_add(sng(top[-1]), sng(top[0])));
          --top;
          break;
        case NOp::SubSS:
          top[-1] = single_result(in, single_sub(sng(top[-1]), sng(top[0])));
          --top;
          break;
        case NOp::MulSS:
          top[-1] = single_result(in, single_mul(sng(top[-1]), sng(top[0])));
          --top;
          break;
        case NOp::DivSS:
          top[-1] = single_result(in, single_div(sng(top[-1]), sng(top[0])));
          --top;
          break;
        case NOp::AddSK:
          *top = single_result(in, single_add(sng(*top), sng(o->k)));
          break;
        case NOp::SubSK:
          *top = single_result(in, single_sub(sng(*top), sng(o->k)));
          break;
        case NOp::MulSK:
          *top = single_result(in, single_mul(sng(*top), sng(o->k)));
          break;
        case NOp::DivSK:
          *top = single_result(in, single_div(sng(*top), sng(o->k)));
          break;
        case NOp::CmpII:
          top[-1] = int_compare_outcome(o->arg, static_cast<int32_t>(top[-1]),
                                        static_cast<int32_t>(top[0]));
          --top;
          break;
        case NOp::CmpIK:
          *top =
              int_compare_outcome(o->arg, static_cast<int32_t>(*top), static_cast<int32_t>(o->k));
          break;
        case NOp::CmpSS:
          top[-1] = compare_outcome(o->arg, single_compare(sng(top[-1]), sng(top[0])));
          --top;
          break;
        case NOp::CmpSK:
          *top = compare_outcome(o->arg, single_compare(sng(*top), sng(o->k)));
          break;
        case NOp::LogicII: {
          const int16_t a = int_of(top[-1]), b = int_of(top[0]);
          int16_t r;
          switch (o->arg) {
            case tok::And:
              r = static_cast<int16_t>(a & b);
              break;
            case tok::Or:
              r = static_cast<int16_t>(a | b);
              break;
            case tok::Xor:
              r = static_cast<int16_t>(a ^ b);
              break;
            case tok::Eqv:
              r = static_cast<int16_t>(~(a ^ b));
              break;
            default:
              r = static_cast<int16_t>(~a | b);
              break;
          }
          *--top = bits_of(r);
          break;
        }
        case NOp::DivModII: {
          const int32_t a = static_cast<int32_t>(top[-1]), b = static_cast<int32_t>(top[0]);
          if (b == 0 || (a == -32768 && b == -1)) goto hand;
          *--top = bits_of(o->arg == tok::Mod ? a % b : a / b);
          break;
        }
        case NOp::PowSS: {
          begin_quiet_arith(in);
          top[-1] = power_single(in, sng(top[-1]), sng(top[0])).s.bits;
          --top;
          break;
        }
        case NOp::FuncS:
          begin_quiet_arith(in);
          *top = o->fn(in, sng(*top)).bits;
          break;
        case NOp::ClearQuiet:
          in.SuppressOverflowMessage = false;
          break;
        case NOp::AssignI: {
          const int16_t i = int_of(*top);
          std::memcpy(ws + target, &i, 2);
          return;
        }
        case NOp::AssignS:
          std::memcpy(ws + target, top, 4);
          return;
        case NOp::AssignIS: {
          const uint32_t s = int_to_single(int_of(*top)).bits;
          std::memcpy(ws + target, &s, 4);
          return;
        }
        case NOp::AssignSI: {
          const int16_t i = to_int_checked(in, *top);
          std::memcpy(ws + target, &i, 2);
          return;
        }
        case NOp::EndI:
          out.type = out.num.type = ValueType::Integer;
          out.num.i = int_of(*top);
          return;
        case NOp::EndS:
          out.type = out.num.type = ValueType::Single;
          out.num.s = sng(*top);
          return;
      }
    }
  } catch (...) {
    restore_reader(in, f.states[f.ops[o->pc].state]);
    throw;
  }
hand:  // outside the handler: the general form puts the reader back itself
  hand_over(in, f, *o, stack, target, out);
}

}  // namespace tarvic
