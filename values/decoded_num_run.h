// The loop that runs a typed form (values/decoded_num.h), one instance for each of the three
// places its result goes. Included by values/decoded_num.cpp only.
#pragma once
#include <cstring>

#include "core/control_flow.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/arith_single.h"
#include "values/decoded_form.h"
#include "values/decoded_num.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/variables.h"

namespace tarvic {
namespace typed {

// The limit matches NumOp::mask, which keeps one bit for a pending value and has 16 bits. Raising
// it would also need a wider mask, because the value d from the bottom is marked by bit d-1.
inline constexpr int kMaxTypedDepth = 16;  // values pending at once (the general form's limit)

inline Single sng(uint32_t bits) {
  return Single{bits};
}
inline int16_t int_of(uint32_t bits) {
  return static_cast<int16_t>(bits);
}
// An integer is kept sign-extended to 32 bits on the typed stack, so -1 is 0xFFFFFFFF and -32768
// is 0xFFFF8000. The operations rely on this when they cast a stack word straight back to int32_t
// without narrowing it first.
inline uint32_t bits_of(int32_t i) {
  return static_cast<uint32_t>(i);
}
inline bool fits(int32_t v) {
  return v >= -32768 && v <= 32767;
}

// A single that holds a whole number of magnitude below 32768: that integer (see the general
// form's subscripts).
inline bool small_whole(uint32_t bits, int32_t& out) {
  // The word holds the exponent in its top byte, the sign in bit 23 and the fraction below, with
  // the leading one left out. A zero exponent means the value zero, whatever the other bits are.
  const uint32_t e = bits >> 24;
  if (e == 0) {
    out = 0;
    return true;
  }
  // Exponent 129 covers magnitudes from 1 up to 2, and 143 covers 16384 up to 32768. Smaller
  // nonzero values need rounding, and larger ones, -32768 included, are left to the full
  // conversion. When the result is false, out has not been set.
  if (e < 129 || e > 143) return false;
  const uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
  // The shift drops the fraction bits. For 5 the exponent is 131 and m is 0xA00000, so the shift
  // is 21 and m >> 21 gives 5. For 2.5 the exponent is 130 and the shift 22, which would drop a
  // set bit, so the mask test below refuses it.
  const uint32_t shift = 152 - e;
  if (m & ((1u << shift) - 1)) return false;
  const int32_t v = static_cast<int32_t>(m >> shift);
  out = bits & 0x800000u ? -v : v;
  return true;
}

inline uint32_t single_result(Interp& in, SingleResult r) {
  if (r.status == NumStatus::Ok) [[likely]]
    return r.value.bits;
  // A result with any other status goes through checked, which either raises an error or supplies
  // the single that the form carries on with.
  return checked(in, r).bits;
}

// A whole number in range converts to itself whatever the rounding: only the others call it.
inline int16_t to_int_checked(Interp& in, uint32_t bits) {
  int32_t i;
  if (small_whole(bits, i)) return static_cast<int16_t>(i);
  return checked(in, single_to_int(sng(bits)));
}

// The subscript the top value makes, as the general form's Subscript does.
inline uint32_t subscript(Interp& in, int32_t i, uint32_t off) {
  // The sign is tested before the narrowing to 16 bits, since -1 would otherwise turn into
  // subscript 65535.
  if (i < 0) raise_error(Err::IllegalFunctionCall);
  uint16_t s = static_cast<uint16_t>(i);
  // With a base of 1 the subscript is made zero-based here, so 3 becomes 2 and 0 is an error. The
  // upper bound is not known yet; it is tested when the element is located.
  if (in.values.OptionBase == 1) {
    if (s == 0) raise_error(Err::SubscriptOutOfRange);
    --s;
  }
  // The subscript is also written to the interpreter's stack area, off bytes below SP, while SP
  // itself stays where it is.
  in.ws.set_word(static_cast<uint16_t>(in.SP - off), s);
  return s;
}

// The element the subscripts at top[1-count..0] select, the last one on top.
[[gnu::noinline]] inline uint16_t element_of(const Interp& in, const DecodedVar& v, uint8_t count,
                                             const uint32_t* top) {
  // Sizes are read from the bound variable when the number of subscripts agrees and is at most 4.
  // Anything else goes to element_at, which works from the array's address.
  if (v.dims == count && count <= 4) {
    uint32_t index = 0;
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t s = static_cast<uint16_t>(top[-static_cast<int>(k)]);
      if (s >= v.sizes[k]) raise_error(Err::SubscriptOutOfRange);
      // The last subscript, on top, is taken first and so weighs most. With sizes 4 and 5, 2 on
      // top and 3 below it, the index goes from 2 to 2 * 5 + 3 = 13.
      index = index * v.sizes[k] + s;
    }
    // The type's numeric value serves as the element's width in bytes, 2 for an integer and 4 for
    // a single.
    return static_cast<uint16_t>(v.first + index * static_cast<uint8_t>(v.type));
  }
  return element_at(in, v.addr, count,
                    [&](uint32_t k) { return static_cast<uint16_t>(top[-static_cast<int>(k)]); });
}

// The same, one subscript into one dimension inline.
[[gnu::always_inline]] inline uint16_t element(const Interp& in, const DecodedVar& v, uint8_t count,
                                               const uint32_t* top) {
  // A subscript out of range fails this test and falls through to element_of, which raises the
  // error, so the quick path has no error of its own.
  if (count == 1 && v.dims == 1 && static_cast<uint16_t>(*top) < v.sizes[0]) {
    return static_cast<uint16_t>(v.first +
                                 static_cast<uint16_t>(*top) * static_cast<uint8_t>(v.type));
  }
  return element_of(in, v, count, top);
}

// A bound variable's value (the form runs typed only when every one exists).
inline uint32_t load32(const uint8_t* ws, const NumOp* o) {
  uint32_t s;
  // The copy goes through memcpy because a variable's address in the workspace need not be aligned
  // for a 32-bit read.
  std::memcpy(&s, ws + o->addr, 4);
  return s;
}
inline int32_t load16(const uint8_t* ws, const NumOp* o) {
  int16_t i;
  std::memcpy(&i, ws + o->addr, 2);
  return i;
}

// The outcome bits of a against b as the relational masks test them: > 1, = 2, < 4.
template <class T>
[[gnu::always_inline]] inline unsigned outcome_bits(T a, T b) {
  // Exactly one bit is set for two integers: 3 against 5 gives 4. A mask of 6 (= or <) therefore
  // accepts that pair, and a mask of 1 refuses it.
  return unsigned{a > b} | unsigned{a == b} << 1 | unsigned{a < b} << 2;
}

// The relation's value (-1 or 0) for a mask and an order (-1, 0 or 1), or two integers.
inline uint32_t compare_outcome(uint8_t mask, int order) {
  return (mask & outcome_bits(order, 0)) ? 0xFFFFFFFFu : 0u;
}

inline uint32_t int_compare_outcome(uint8_t mask, int32_t a, int32_t b) {
  return (mask & outcome_bits(a, b)) ? 0xFFFFFFFFu : 0u;
}

// single_compare's common case: two singles' words made to order as unsigned numbers in the
// values' order where both are nonzero of one sign; false for any other pair.
[[gnu::always_inline]] inline bool ordered_words(uint32_t& x, uint32_t& y) {
  // Zeros are turned away because a zero exponent means zero whatever the lower bits hold, so two
  // equal zeros may have different words.
  if (((x ^ y) & 0x800000u) != 0 || (x >> 24) == 0 || (y >> 24) == 0) return false;
  // The shift brings the sign to bit 31 and spreads it, giving all ones for a negative pair and 0
  // for a positive one. Inverting the words reverses their order: -1 (0x81800000) and -2
  // (0x82800000) become 0x7E7FFFFF and 0x7D7FFFFF, so -1 compares as the greater. The exponent
  // lies above the fraction, so it decides first.
  const uint32_t flip = static_cast<uint32_t>(static_cast<int32_t>(x << 8) >> 31);
  x ^= flip;
  y ^= flip;
  return true;
}

// single_compare with its common case inline.
[[gnu::always_inline]] inline int fast_compare(Single a, Single b) {
  uint32_t x = a.bits, y = b.bits;
  if (ordered_words(x, y)) return (x > y) - (x < y);
  return single_compare(a, b);
}

// The pending values made Values again and the general form run from o.pc on.
[[gnu::cold, gnu::noinline]] Value hand_over(Interp& in, DecodedForm& f, const NumOp& o,
                                             const uint32_t* stack, uint16_t target);

}  // namespace typed

// Where the form's result goes: stored by an assignment, an expression's Value, IF's truth.
enum class TypedSink : uint8_t { Let, Value, Truth };

// Runs the operations from the first one until an Assign or End operation returns, an error is
// thrown or an integer operation jumps to hand. There is no test for the end of the list, so a
// form must finish with an Assign or End operation. A form run for Let must finish with an Assign,
// since the End operations write through out in every instance but Truth.
template <TypedSink kSink>
[[gnu::always_inline]] inline void run_typed(Interp& in, DecodedForm& f, uint16_t target,
                                             Value* out, bool& truth) {
  using namespace typed;
  // The first slot holds no value: top starts there and a push moves it up before writing, so the
  // pending values are stack[1] upward. That is why there is one slot more than the depth limit.
  uint32_t stack[kMaxTypedDepth + 1];
  uint32_t* top = stack;
  // This is declared outside the try block so that both the handler and the hand-over can still
  // see which operation was running.
  const NumOp* o = f.num.data();
  const DecodedVar* vars = f.vars.data();
  // The pointer is taken once, so the workspace's memory must not move while the form runs.
  uint8_t* const ws = in.ws.data();
  try {
    for (;; ++o) {
      switch (o->code) {
        case NOp::KPush:
          *++top = o->k;
          break;
        case NOp::VarI:
          *++top = bits_of(load16(ws, o));
          break;
        case NOp::VarS:
          *++top = load32(ws, o);
          break;
        case NOp::SubI:
          *top = subscript(in, static_cast<int32_t>(*top), o->k);
          break;
        case NOp::SubS: {
          int32_t i;
          // A whole single skips the conversion, while 2.5 or a value too large goes through it
          // and may raise an error there.
          if (!small_whole(*top, i)) i = to_int_checked(in, *top);
          *top = subscript(in, i, o->k);
          break;
        }
        case NOp::ElemI: {
          const uint16_t a = element(in, vars[o->var], o->arg, top);
          // The element's value takes the slot of the first subscript, so two subscripts lower top
          // by one. The address is worked out beforehand, while the subscripts are still in reach
          // from top.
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
          // This replaces the target passed in. The address is kept until the Assign operation, or
          // given to hand_over, so the subscripts are not evaluated a second time.
          target = element(in, vars[o->var], o->arg, top);
          top -= o->arg;
          break;
        case NOp::CvtTop:
          *top = int_to_single(int_of(*top)).bits;
          break;
        // The left operand needs this when it is an integer and the right one, already pushed
        // above it, is a single.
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
          // Two 16-bit values cannot overflow a 32-bit sum. The range test comes before the stack
          // is changed, so 20000 + 20000 hands over with both operands still pending.
          const int32_t r = static_cast<int32_t>(top[-1]) + static_cast<int32_t>(top[0]);
          if (!fits(r)) goto hand;
          *--top = bits_of(r);
          break;
        }
        case NOp::SubII: {
          const int32_t b = static_cast<int32_t>(top[0]);
          const int32_t r = static_cast<int32_t>(top[-1]) - b;
          // A right operand of -32768 is handed over even when the difference fits, as in -1 -
          // -32768 = 32767. The general form then settles the result; SubIK, VSubIK and SubIV keep
          // the same rule.
          if (!fits(r) || b == -32768) goto hand;
          *--top = bits_of(r);
          break;
        }
        case NOp::MulII: {
          // The largest product, -32768 * -32768 = 1073741824, still fits in 32 bits, so the range
          // test sees the true value.
          const int32_t r = static_cast<int32_t>(top[-1]) * static_cast<int32_t>(top[0]);
          if (!fits(r)) goto hand;
          *--top = bits_of(r);
          break;
        }
        case NOp::AddIK: {
          const int32_t r = static_cast<int32_t>(*top) + static_cast<int32_t>(o->k);
          // Here the left operand alone is on the stack at the hand-over; the constant stays in
          // the operation's k.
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
          // The outcome is an integer, -1 or 0, even when singles were compared, so what follows
          // must treat this slot as an integer.
          top[-1] = int_compare_outcome(o->arg, static_cast<int32_t>(top[-1]),
                                        static_cast<int32_t>(top[0]));
          --top;
          break;
        case NOp::CmpIK:
          *top =
              int_compare_outcome(o->arg, static_cast<int32_t>(*top), static_cast<int32_t>(o->k));
          break;
        case NOp::CmpSS:
          top[-1] = compare_outcome(o->arg, fast_compare(sng(top[-1]), sng(top[0])));
          --top;
          break;
        case NOp::CmpSK:
          *top = compare_outcome(o->arg, fast_compare(sng(*top), sng(o->k)));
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
            // The remaining token is IMP, which is false in a bit only where a has it and b does
            // not: -1 IMP 0 gives 0.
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
          // power_single is given the interpreter and its value is used directly, without passing
          // through single_result as the other operations do.
          top[-1] = power_single(in, sng(top[-1]), sng(top[0])).s.bits;
          --top;
          break;
        }
        // The constant 2 was not pushed, so the square replaces the top in place. The quiet state
        // is left on, as after PowSS, until an operation clears it.
        case NOp::SquareS:
          begin_quiet_arith(in);
          *top = single_result(in, single_mul(sng(*top), sng(*top)));
          break;
        case NOp::FuncS:
          begin_quiet_arith(in);
          *top = single_result(in, o->fn(sng(*top)));
          break;
        case NOp::FuncSQ:
          begin_quiet_arith(in);
          *top = single_result(in, o->fn(sng(*top)));
          // The flag is cleared after single_result, so a fault reported there still finds it as
          // begin_quiet_arith left it. If an error is thrown, this line is not reached.
          in.SuppressOverflowMessage = false;
          break;
        case NOp::VFuncS:
          begin_quiet_arith(in);
          *++top = single_result(in, o->fn(sng(load32(ws, o))));
          break;
        case NOp::VFuncSQ:
          begin_quiet_arith(in);
          *++top = single_result(in, o->fn(sng(load32(ws, o))));
          in.SuppressOverflowMessage = false;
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
          // The conversion comes before the store, so a value out of range raises its error with
          // the target unchanged.
          const int16_t i = to_int_checked(in, *top);
          std::memcpy(ws + target, &i, 2);
          return;
        }
        case NOp::EndI:
          if constexpr (kSink == TypedSink::Truth) {
            truth = *top != 0;
          } else {
            out->type = out->num.type = ValueType::Integer;
            out->num.i = int_of(*top);
          }
          return;
        case NOp::EndS:
          if constexpr (kSink == TypedSink::Truth) {
            // The exponent byte alone decides, because a single with a zero exponent is zero even
            // if other bits are set.
            truth = (*top >> 24) != 0;
          } else {
            out->type = out->num.type = ValueType::Single;
            out->num.s = sng(*top);
          }
          return;
        case NOp::VAddSK:
          *++top = single_result(in, single_add(sng(load32(ws, o)), sng(o->k)));
          break;
        case NOp::VSubSK:
          *++top = single_result(in, single_sub(sng(load32(ws, o)), sng(o->k)));
          break;
        case NOp::VMulSK:
          *++top = single_result(in, single_mul(sng(load32(ws, o)), sng(o->k)));
          break;
        case NOp::VDivSK:
          *++top = single_result(in, single_div(sng(load32(ws, o)), sng(o->k)));
          break;
        case NOp::AddSV:
          *top = single_result(in, single_add(sng(*top), sng(load32(ws, o))));
          break;
        case NOp::SubSV:
          *top = single_result(in, single_sub(sng(*top), sng(load32(ws, o))));
          break;
        case NOp::MulSV:
          *top = single_result(in, single_mul(sng(*top), sng(load32(ws, o))));
          break;
        case NOp::DivSV:
          *top = single_result(in, single_div(sng(*top), sng(load32(ws, o))));
          break;
        case NOp::VAddIK: {
          const int32_t a = load16(ws, o);
          const int32_t r = a + static_cast<int32_t>(o->k);
          *++top = bits_of(fits(r) ? r : a);
          if (!fits(r)) goto hand;
          break;
        }
        case NOp::VSubIK: {
          const int32_t a = load16(ws, o), b = static_cast<int32_t>(o->k);
          const int32_t r = a - b;
          const bool ok = fits(r) && b != -32768;
          *++top = bits_of(ok ? r : a);
          if (!ok) goto hand;
          break;
        }
        case NOp::VMulIK: {
          const int32_t a = load16(ws, o);
          const int32_t r = a * static_cast<int32_t>(o->k);
          *++top = bits_of(fits(r) ? r : a);
          if (!fits(r)) goto hand;
          break;
        }
        case NOp::AddIV: {
          const int32_t b = load16(ws, o);
          const int32_t r = static_cast<int32_t>(*top) + b;
          if (!fits(r)) {
            *++top = bits_of(b);
            goto hand;
          }
          *top = bits_of(r);
          break;
        }
        case NOp::SubIV: {
          const int32_t b = load16(ws, o);
          const int32_t r = static_cast<int32_t>(*top) - b;
          // Both operands must be pending here as well, so *top may not be overwritten before this
          // test.
          if (!fits(r) || b == -32768) {
            *++top = bits_of(b);
            goto hand;
          }
          *top = bits_of(r);
          break;
        }
        case NOp::MulIV: {
          const int32_t b = load16(ws, o);
          const int32_t r = static_cast<int32_t>(*top) * b;
          if (!fits(r)) {
            *++top = bits_of(b);
            goto hand;
          }
          *top = bits_of(r);
          break;
        }
        case NOp::VCmpSK:
          *++top = compare_outcome(o->arg, fast_compare(sng(load32(ws, o)), sng(o->k)));
          break;
        case NOp::CmpSV:
          *top = compare_outcome(o->arg, fast_compare(sng(*top), sng(load32(ws, o))));
          break;
        case NOp::VCmpIK:
          *++top = int_compare_outcome(o->arg, load16(ws, o), static_cast<int32_t>(o->k));
          break;
        case NOp::CmpIV:
          *top = int_compare_outcome(o->arg, static_cast<int32_t>(*top), load16(ws, o));
          break;
        case NOp::VSubI:
          *++top = subscript(in, load16(ws, o), o->k);
          break;
        default:
          __builtin_unreachable();
      }
    }
  } catch (...) {
    // The reader is put back to the state recorded for the general operation that o stands for,
    // and the error then goes on to the caller unchanged.
    restore_reader(in, f.states[f.ops[o->pc].state]);
    throw;
  }
hand:  // outside the handler: the general form puts the reader back itself
  // hand_over gets the bottom of the stack and not top, so the operation's depth and mask must
  // describe exactly what is pending. For an assignment its returned Value is dropped, and target
  // tells the general form where to store.
  if constexpr (kSink == TypedSink::Truth) {
    truth = is_nonzero(hand_over(in, f, *o, stack, target).num);
  } else if constexpr (kSink == TypedSink::Value) {
    *out = hand_over(in, f, *o, stack, target);
  } else {
    hand_over(in, f, *o, stack, target);
  }
}

}  // namespace tarvic
