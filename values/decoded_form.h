// The decoded forms of numeric expressions and assignments, kept beside the program text and
// keyed by the text address where each starts (values/decoded_expr.h runs them).
//
// A form is the expression's operations in the order the text evaluator performs them, with
// its constants already read and its variables bound to their value addresses. Every operation
// that can raise an error or write a message carries the reading position (TextPtr, LastFetch,
// the constant holder) the text evaluator has at that moment, so that an error leaves exactly
// the state the text would; the form's end carries the position the text evaluator returns on.
// The forms are valid only under the program generation they were made under.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/decoded_statements.h"
#include "core/interp.h"
#include "values/decoded_cache.h"
#include "values/decoded_num.h"
#include "values/function_table.h"
#include "values/variables.h"

namespace tarvic {

enum class DOp : uint8_t {
  Const,       // push kv
  Var,         // push the simple variable vars[var]
  Subscript,   // the top value made a subscript, stored at SP - off as the text does
  Elem,        // pop arg subscripts, push the element of the array vars[var]
  ElemTarget,  // pop arg subscripts: the element of vars[var] becomes the assignment's target
  Neg,         // unary -
  Not,         // NOT
  Arith,       // + - * / (arg: the token)
  ArithK,      // + - * / with a constant right operand, kv
  IntLeft,     // the left operand of AND..\ made an integer before the right one is read
  IntOp,       // AND OR XOR EQV IMP MOD \ (arg: the token)
  Rel,         // a relational operator (arg: the mask, > 1, = 2, < 4)
  RelK,        // the same with a constant right operand, kv
  PowLeft,     // ^'s left operand made single before the right one is read
  Pow,         // ^
  Func,        // a pure numeric function of one argument (arg: 1 when its argument is single)
  ClearQuiet,  // SuppressOverflowMessage = false, where the evaluator clears it
  Assign,      // the assignment of the top value to the target (LET)
  End,
};

// A variable or array the form reads or assigns.
struct DecodedVar {
  uint16_t addr = 0;  // bound: a simple variable's value address (0: absent), an array's entry
  ValueType type = ValueType::Single;
  bool by_table = false;  // no suffix: the type comes from TypeTable
  bool array = false;
  // An array's shape, read when it is bound (the entry changes only with the stamp): the
  // dimension count, the sizes (the last subscript's first) and the first element's address.
  uint8_t dims = 0;
  uint16_t sizes[4] = {};
  uint16_t first = 0;
  VarName name;
};

struct DecodedOp {
  DOp code = DOp::End;
  uint8_t arg = 0;
  uint16_t state = 0;  // index into DecodedForm::states
  uint16_t var = 0;    // index into DecodedForm::vars
  uint16_t off = 0;    // Subscript: bytes below SP where the text stores it
  Value kv;            // Const, ArithK, RelK
  FunctionBody body = nullptr;
  SingleFunction single_fn = nullptr;  // Func: the body for a single argument, if it has one
};

struct DecodedForm {
  enum class Kind : uint8_t { Expression, Let };
  Kind kind = Kind::Expression;
  std::vector<DecodedOp> ops;
  std::vector<DecodedVar> vars;
  std::vector<TextState> states;
  uint32_t bound_stamp = 0;     // the variable cache's stamp the bindings were made under
  uint16_t peak = 0;            // the deepest machine-stack charge at an evaluator level's check
  bool entry_on_const = false;  // entered with the constant holder current at TextPtr
  bool clear_first = false;     // SuppressOverflowMessage cleared before any operation reads it
  bool stale = false;           // the types changed: made again before its next run
  TextState end;                // where the text evaluator returns
  // An assignment: its target and where the reader stands after it (before the =).
  uint16_t target = 0;      // index into vars
  uint16_t target_end = 0;  // the first operation after the target's
  TextState after_target;
  std::vector<NumOp> num;    // the typed form (values/decoded_num.h); empty: none
  bool typed_ready = false;  // num is not empty and every variable it reads exists
  TypedShape shape = TypedShape::None;
  // Set by each binding (bind_typed_form): the stamp the form runs under for its kind, else 0
  // (ready[1 - kind] stays 0), and the routines it runs by, typed or general. Each routine puts
  // the reader at `end` after the run.
  uint32_t ready[2] = {0, 0};
  uint16_t need = 0;  // the machine stack the form needs above StackLimit: 222 + peak
  TypedLet run_let = nullptr;
  TypedCondition run_condition = nullptr;
  TypedValue run_value = nullptr;
  // The LET statement whose form this is was given a run straight to it (or could not be).
  bool statement_tried = false;
  // Set with the routines: the statement runs of a LET or IF linked to this form when its
  // routine is a shape's own (values/decoded_num.cpp), else nullptr. Each checks that the form
  // still runs by that routine.
  DecodedRun let_statement = nullptr;
  DecodedRun if_statement = nullptr;
  // The IF's runs where the condition's end is its THEN or GOTO, with no constant read last or
  // with one whose holder is not current after the token: the reader need not be put there
  // before IF moves it on.
  DecodedRun if_statement_on_token = nullptr;
  DecodedRun if_statement_after_constant = nullptr;
  // The condition of an IF whose true branch is a LET: that assignment's form, where it had one
  // when the IF was linked (link_condition); made under the same generation.
  DecodedForm* branch_let = nullptr;
};

// Where the text evaluator returns: the holder copied whole when the form's end has one.
inline void restore_end(Interp& in, const TextState& s) {
  in.TextPtr = s.text_ptr;
  in.LastFetch = s.last_fetch;
  if (s.has_constant) std::memcpy(static_cast<void*>(&in.Const), &s.constant, sizeof in.Const);
}

// The routines of a form that has no typed one: the general form, then the reader put back.
void general_let(Interp& in, DecodedForm& f, uint16_t target);
bool general_condition(Interp& in, DecodedForm& f);
void general_value(Interp& in, DecodedForm& f, Value& out);

// Runs the general form from operation pc with `depth` values pending in stack[1..depth]
// (stack[0] unused), as the typed form hands over (values/decoded_num.h).
void run_general_from(Interp& in, DecodedForm& f, size_t pc, uint16_t target, Value* stack,
                      int depth, Value& out);

}  // namespace tarvic
