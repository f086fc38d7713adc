#include "core/clear_command.h"

#include <cstdint>

#include "core/clear.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/eval.h"

namespace tarvic {

namespace {

constexpr int32_t kMinStack = 241;     // a stack of 240 bytes or less is refused
constexpr int32_t kProgramGap = 20;    // the stack must lie more than this above the program
constexpr int64_t kMinReserve = 2048;  // the fourth argument's range
constexpr int64_t kMaxReserve = 16777215;
constexpr uint32_t kWorkspaceParagraphs = 0x1000;

// A number rounded to the nearest whole value (halves away from zero), in a wide integer.
// Values beyond any the fourth argument accepts give a value outside its range.
int64_t whole_value(const Number& n) {
  uint64_t m;
  int shift;  // value = m * 2^shift
  bool negative;
  switch (n.type) {
    case ValueType::Integer:
      return n.i;
    case ValueType::Single:
      if (is_zero(n.s)) return 0;
      m = mantissa(n.s);
      shift = static_cast<int>(exponent(n.s)) - 152;
      negative = is_negative(n.s);
      break;
    default:
      if (is_zero(n.d)) return 0;
      m = mantissa(n.d);
      shift = static_cast<int>(exponent(n.d)) - 184;
      negative = is_negative(n.d);
      break;
  }
  if (shift > 8) return negative ? -(kMaxReserve + 1) : kMaxReserve + 1;
  int64_t v;
  if (shift >= 0) {
    v = static_cast<int64_t>(m << shift);
  } else if (shift < -60) {
    v = 0;
  } else {
    v = static_cast<int64_t>((m + (uint64_t{1} << (-shift - 1))) >> -shift);
  }
  return negative ? -v : v;
}

// A trailing "," without a value is a syntax error.
bool next_argument(Interp& in) {
  if (current_char(in) != ',') return false;
  if (is_statement_end(next_char(in))) raise_error(Err::Syntax);
  return true;
}

bool argument_given(Interp& in) {
  return current_char(in) != ',';
}

// The fourth argument: a reservation the machine layer takes without action. A paragraph
// address inside the Workspace (values from 65536 on) moves the top below it.
void reserve(Interp& in, int64_t k, int32_t& top) {
  if (k < kMinReserve || k > kMaxReserve) raise_error(Err::IllegalFunctionCall);
  if (k < 65536) return;
  uint32_t para = static_cast<uint32_t>(k & 0xFFFF);
  uint32_t seg = in.ws.segment();
  if (para < seg || para >= seg + kWorkspaceParagraphs) return;
  int32_t below = static_cast<int32_t>((para - seg) * 16) - 2;
  if (top > below) top = below & ~1;
}

}  // namespace

void stmt_clear(Interp& in) {
  if (is_statement_end(current_char(in))) {
    clear_all(in, in.TextPtr);
    return;
  }
  if (argument_given(in) && eval_int(in) < 0) raise_error(Err::IllegalFunctionCall);
  int32_t top = in.StackTop;
  int32_t stack = in.StackTop - in.StackLimit;
  if (next_argument(in)) {
    if (argument_given(in)) {
      top = eval_address(in);
      if (top == 0) raise_error(Err::IllegalFunctionCall);
      if (top > in.MemoryCeiling) raise_error(Err::OutOfMemory);
    }
    if (next_argument(in)) {
      if (argument_given(in)) {
        stack = eval_address(in);
        if (stack < kMinStack || stack > top) raise_error(Err::OutOfMemory);
      }
      if (next_argument(in)) reserve(in, whole_value(eval_number(in)), top);
    }
  }
  expect_statement_end(in);
  int32_t limit = top - stack;
  if (limit <= int32_t{in.SimpleVarStart} + kProgramGap) raise_error(Err::OutOfMemory);
  in.StackLimit = static_cast<uint16_t>(limit);
  in.ws.set_byte(static_cast<uint16_t>(limit - 1), 0);
  in.StringTop = static_cast<uint16_t>(limit - 2);
  in.StackTop = static_cast<uint16_t>(top);
  clear_all(in, in.TextPtr);
}

}  // namespace tarvic
