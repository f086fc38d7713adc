// The typed forms of decoded expressions (values/decoded_num.h): made from the general form's
// operations with the types the decoder knows, and run on raw bits.
#include "values/decoded_num.h"

#include <cstring>
#include <vector>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/arith_integer.h"
#include "values/arith_single.h"
#include "values/decoded_form.h"
#include "values/decoded_num_run.h"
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
  } else if (load == NOp::VarI) {
    if (within(next, NOp::AddIK, NOp::MulIK)) return offset(NOp::VAddIK, NOp::AddIK, next);
    if (within(next, NOp::AddII, NOp::MulII)) return offset(NOp::AddIV, NOp::AddII, next);
    if (next == NOp::CmpIK) return NOp::VCmpIK;
    if (next == NOp::CmpII) return NOp::CmpIV;
    if (next == NOp::SubI) return NOp::VSubI;
  }
  return NOp::EndI;
}

// Makes pairs one; a constant made a single at once is pushed as that single.
void fuse(std::vector<NumOp>& ops) {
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
}

}  // namespace

// The pending values as the general form holds them, and the general form from o.pc on.
void typed::hand_over(Interp& in, DecodedForm& f, const NumOp& o, const uint32_t* stack,
                      uint16_t target, Value& out) {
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
  run_general_from(in, f, o.pc, target, values, o.depth, out);
}

namespace {
bool reads_variable(NOp code) {
  return code == NOp::VarI || code == NOp::VarS || code >= NOp::VAddSK;
}
}  // namespace

void bind_typed_form(DecodedForm& f) {
  f.typed_ready = !f.num.empty();
  for (NumOp& o : f.num) {
    if (!reads_variable(o.code)) continue;
    o.addr = f.vars[o.var].addr;
    if (o.addr == 0) f.typed_ready = false;
  }
}

void make_typed_form(const Interp& in, DecodedForm& f) {
  f.num.clear();
  try {
    Translator(in, f).run();
    fuse(f.num);
  } catch (const NotCovered&) {
    f.num.clear();
  }
}

}  // namespace tarvic
