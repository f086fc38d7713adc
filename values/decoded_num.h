// The typed form of a decoded numeric expression or assignment: the same operations as the
// general form (values/decoded_form.h), specialised where the decoder knows the types, on raw
// bits instead of Values. Only integers and singles are covered; a form with a double, a string
// or an operation not listed here has no typed form and runs in its general one.
//
// Every typed operation names the general operation it stands for (`pc`). An integer operation
// whose result leaves the integers (+ - * \ MOD and negation redo it in single precision, or
// report a division by zero) does nothing itself: the values pending are made Values again and
// the general form goes on from that operation, which computes and reports what the text would.
// A single operation is total here: its faults are reported through the evaluator's policy, as
// the general one does, and its result stays a single. An error raised by any operation leaves
// the reader where the general operation records it.
#pragma once
#include <cstdint>

#include "values/math_functions.h"
#include "values/value.h"

namespace tarvic {

enum class NOp : uint8_t {
  KPush,       // push k (a constant's bits: int16 sign-extended, or a single's word)
  VarI,        // push the integer variable vars[var] (0 when it does not exist)
  VarS,        // push the single variable vars[var]
  SubI,        // the top integer made a subscript (stored at SP - off)
  SubS,        // the top single made a subscript
  ElemI,       // pop arg subscripts, push the integer element of the array vars[var]
  ElemS,       // the same for a single array
  ElemTarget,  // pop arg subscripts: the element of vars[var] is the assignment's target
  CvtTop,      // the top integer made a single (exact)
  CvtNext,     // the value below the top made a single
  ToIntS,      // the top single made an integer (error 6 out of range)
  NegI,        // -integer; -32768 goes to the general form
  NegS,
  NotI,
  AddII,  // + - * of two integers; a result outside the integers goes to the general form
  SubII,
  MulII,
  AddIK,  // the same with the constant k as the right operand
  SubIK,
  MulIK,
  AddSS,  // + - * / of two singles
  SubSS,
  MulSS,
  DivSS,
  AddSK,  // the same with the single k on the right
  SubSK,
  MulSK,
  DivSK,
  CmpII,  // a relational operator (arg: the mask, > 1, = 2, < 4) giving -1 or 0
  CmpIK,
  CmpSS,
  CmpSK,
  LogicII,     // AND OR XOR EQV IMP (arg: the token)
  DivModII,    // \ MOD (arg: the token); a zero divisor or a single result to the general form
  PowSS,       // ^ of two singles
  FuncS,       // fn(top), a single function (begin_quiet_arith first, as the function table)
  FuncSQ,      // FuncS, then SuppressOverflowMessage = false (the ClearQuiet after it)
  ClearQuiet,  // SuppressOverflowMessage = false
  AssignI,     // store the top integer to the target
  AssignS,     // store the top single
  AssignIS,    // the top integer stored as a single
  AssignSI,    // the top single stored as an integer (error 6 out of range)
  EndI,        // the expression's value, an integer
  EndS,        // a single
  // Pairs made one (the variable vars[var] read with the operation after it); each stands for
  // its second operation (pc, depth, mask), the variable's value pending when it hands over.
  VAddSK,  // push vars[var] op k
  VSubSK,
  VMulSK,
  VDivSK,
  AddSV,  // top op vars[var]
  SubSV,
  MulSV,
  DivSV,
  VAddIK,
  VSubIK,
  VMulIK,
  AddIV,
  SubIV,
  MulIV,
  VCmpSK,
  CmpSV,
  VCmpIK,
  CmpIV,
  VSubI,    // push vars[var], an integer, made a subscript
  VFuncS,   // push fn(vars[var]), a single
  VFuncSQ,  // the same, then SuppressOverflowMessage = false
  SquareS,  // a constant 2 pushed and ^ (PowSS) made one: the top single squared
};

struct NumOp {
  NOp code = NOp::EndI;
  uint8_t arg = 0;
  uint8_t depth = 0;  // values pending before the operation (the general form's stack)
  uint8_t unused = 0;
  uint16_t mask = 0;  // which of those are singles (bit d-1 for the value d from the bottom)
  uint16_t pc = 0;    // the general operation it stands for
  uint32_t k = 0;     // KPush, ..K: the constant; SubI/SubS: the stack offset
  uint16_t var = 0;   // VarI/VarS/Elem*: index into DecodedForm::vars
  uint16_t addr = 0;  // VarI/VarS and the pairs: that variable's address as bound
  SingleFunction fn = nullptr;
};

// The shortest typed forms, run without the loop (values/decoded_num.cpp): an assignment of a
// variable and a constant or another variable under + - * /, a chain of such operations
// assigned, a function of a variable or its square assigned, and a comparison of a variable with
// a constant or a variable.
enum class TypedShape : uint8_t {
  None,
  LetSK,
  LetSV,
  LetIK,
  LetIV,
  CondSK,
  CondSV,
  CondIK,
  CondIV,
  LetChainS,     // a variable, then + - * / by constants and variables, assigned (singles)
  LetChainI,     // the same with + - * (integers)
  LetFunctionS,  // a single function of a single variable, assigned
  LetSquareS,    // a single variable squared (^2), assigned
  LetElement,    // an element of a one-dimensional array, a variable's subscript, assigned a
                 // variable or a constant of its type
  CondElement,   // such an element compared with a constant
};

struct DecodedForm;
struct Interp;

// How a bound typed form runs, for an assignment (storing to target), IF's condition (giving
// its truth) and an expression's value: a routine for its shape, or the loop.
using TypedLet = void (*)(Interp& in, DecodedForm& f, uint16_t target);
using TypedCondition = bool (*)(Interp& in, DecodedForm& f);
using TypedValue = void (*)(Interp& in, DecodedForm& f, Value& out);

// Makes f.num from f.ops, or leaves it empty where some operation or type is not covered.
void make_typed_form(const Interp& in, DecodedForm& f);

// Copies the variables' addresses, as bound, into the operations that read them, and chooses
// the routines that run the form. A form that reads a variable not created yet runs in its
// general form until a binding finds it.
void bind_typed_form(DecodedForm& f);

// values/decoded_num_run.h runs it.

}  // namespace tarvic
