// Stack accounting of the evaluator. Every nested expression and every pending operator takes
// room on the Workspace's machine stack, as it does on the machine, so that nesting too deep for
// the stack gives error 7 "Out of memory" at the designed depth and the error handler's stack
// reset discards the pending levels. The host's own recursion is bounded too, for stacks that
// CLEAR made very large.
#pragma once
#include <cstdint>

#include "core/control_flow.h"
#include "core/error.h"
#include "core/interp.h"

namespace tarvic {

// A nested expression: the return addresses of the operand and expression routines.
inline constexpr uint16_t kEvalEntryBytes = 4;
// stack_check's measure of the room that must remain when an expression starts: 222 bytes.
inline constexpr uint16_t kEvalStackCheck = 1;
// Host stack an evaluation may use before it is cut short with error 7.
inline constexpr uintptr_t kHostStackBudget = 1u << 20;

// Takes n bytes of the machine stack for the lifetime of the object.
class StackCharge {
 public:
  StackCharge(Interp& in, uint16_t n) : in_(in), n_(n) { in.SP = static_cast<uint16_t>(in.SP - n); }
  ~StackCharge() { in_.SP = static_cast<uint16_t>(in_.SP + n_); }
  StackCharge(const StackCharge&) = delete;
  StackCharge& operator=(const StackCharge&) = delete;

 private:
  Interp& in_;
  uint16_t n_;
};

// Entry into a nested expression: checks the stack, then charges it.
class EvalEntry {
 public:
  explicit EvalEntry(Interp& in) : in_(in) {
    stack_check(in, kEvalStackCheck);
    auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    ValuesState& v = in.values;
    if (v.EvalDepth == 0) {
      v.HostStackBase = here;
    } else if (v.HostStackBase > here && v.HostStackBase - here > kHostStackBudget) {
      raise_error(Err::OutOfMemory);
    }
    ++v.EvalDepth;
    in.SP = static_cast<uint16_t>(in.SP - kEvalEntryBytes);
  }
  ~EvalEntry() {
    in_.SP = static_cast<uint16_t>(in_.SP + kEvalEntryBytes);
    --in_.values.EvalDepth;
  }
  EvalEntry(const EvalEntry&) = delete;
  EvalEntry& operator=(const EvalEntry&) = delete;

 private:
  Interp& in_;
};

}  // namespace tarvic
