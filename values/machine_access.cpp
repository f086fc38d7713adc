#include "values/machine_access.h"

#include <vector>

#include "core/control_flow.h"
#include "core/error.h"
#include "core/event_traps.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "platform/interrupts.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/machine_code.h"
#include "values/variables.h"

namespace tarvic {

namespace {

uint32_t at_def_seg(const Interp& in, uint16_t offset) {
  return platform::Memory::linear(in.DefSeg, offset);
}

// The digit after USR (a small-integer constant), 0 without one; TextPtr moves past it.
uint8_t usr_digit(Interp& in) {
  uint8_t c = current_char(in);
  if (c < cst::Digit0 || c > cst::Digit0 + 9) return 0;
  next_char(in);
  return static_cast<uint8_t>(c - cst::Digit0);
}

uint16_t usr_entry(uint8_t n) {
  return static_cast<uint16_t>(vfixed::kUsrTable + 2 * n);
}

// Between two reads the machine's time moves on and the keyboard layer looks at the keys, as
// between statements: Ctrl-Break ends the wait and stops the program. A port that no device
// decodes never changes: once no key can arrive either, nothing could end the wait, and it
// ends as the break key would end it.
bool wait_broken(Interp& in, uint16_t port) {
  if (!in.machine.ports.decoded(port) && !keyboard_can_deliver(in)) {
    break_key(in);
    return true;
  }
  platform::idle_wait(in.machine);
  return in.layer.attention && !event_poll(in);
}

// CALL and CALLS: the routine's variable, then the variables whose addresses it receives. They
// differ only in what they push for each: CALL the offset, CALLS the segment too.
void call_statement(Interp& in, bool far_pointers) {
  check_unprotected(in);
  VarRef routine = find_var(in, VarMode::SimpleOnly);
  if (routine.type == ValueType::String) raise_error(Err::TypeMismatch);
  uint16_t offset = value_to_address(in, load_var(in, routine));
  stack_check(in, 32);
  std::vector<uint16_t> words;
  if (current_char(in) == '(') {
    do {
      next_char(in);
      VarRef arg = find_var(in);
      if (far_pointers) words.push_back(in.ws.segment());
      words.push_back(arg.addr);
    } while (current_char(in) == ',');
    expect_char(in, ')');
  }
  call_routine(in, offset, words);
}

}  // namespace

void usr_table_startup(Interp& in) {
  for (uint8_t n = 0; n < vfixed::kUsrCount; ++n)
    in.ws.set_word(usr_entry(n), vfixed::kUsrUndefined);
}

void check_unprotected(const Interp& in) {
  if (in.ProtectedProgram && in.CurrentLine == kDirectLine) raise_error(Err::IllegalFunctionCall);
}

void def_seg(Interp& in) {
  expect_char(in, 'S');
  expect_char(in, 'E');
  expect_char(in, 'G');
  if (current_char(in) != tok::Equal) {
    in.DefSeg = in.ws.segment();
    return;
  }
  next_char(in);
  in.DefSeg = eval_address(in);
}

void def_usr(Interp& in) {
  next_char(in);
  uint8_t n = usr_digit(in);
  expect_char(in, tok::Equal);
  in.ws.set_word(usr_entry(n), eval_address(in));
}

Value fn_peek(Interp& in, FnArgs& a) {
  uint16_t addr = value_to_address(in, a.value);
  check_unprotected(in);
  return int_value(in.machine.memory.byte(at_def_seg(in, addr)));
}

void stmt_poke(Interp& in) {
  uint16_t addr = eval_address(in);
  expect_char(in, ',');
  uint8_t b = eval_byte(in);
  check_unprotected(in);
  const uint32_t at = at_def_seg(in, addr) % platform::Memory::kSize;
  in.machine.memory.set_byte(at, b);
  // Only a byte of the Workspace can be part of an entry or of TypeTable, and only one of the
  // program (its separator byte included) can change what a decoded form was made from: a
  // POKE into screen memory keeps both.
  const uint32_t ws = platform::Memory::linear(in.ws.segment(), 0);
  if (at < ws || at - ws > 0xFFFF) return;
  forget_variable_places(in);
  const uint32_t off = at - ws;
  if (off + 1 >= in.ProgramStart && off < in.SimpleVarStart) note_program_change(in);
}

Value fn_inp(Interp& in, FnArgs& a) {
  return int_value(in.machine.ports.in8(value_to_address(in, a.value)));
}

void stmt_out(Interp& in) {
  uint16_t port = eval_address(in);
  expect_char(in, ',');
  in.machine.ports.out8(port, eval_byte(in));
}

void stmt_wait(Interp& in) {
  uint16_t port = eval_address(in);
  expect_char(in, ',');
  uint8_t and_mask = eval_byte(in);
  uint8_t xor_mask = 0;
  if (current_char(in) == ',') {
    next_char(in);
    xor_mask = eval_byte(in);
  }
  while (((in.machine.ports.in8(port) ^ xor_mask) & and_mask) == 0) {
    if (wait_broken(in, port)) return;
  }
}

Value fn_usr(Interp& in, FnArgs&) {
  uint8_t n = usr_digit(in);
  check_unprotected(in);
  Value x = eval_paren(in);
  expect_char(in, ')');
  if (x.is_string()) string_free_temp(in, x.desc);
  uint16_t offset = in.ws.word(usr_entry(n));
  if (offset == vfixed::kUsrUndefined) raise_error(Err::IllegalFunctionCall);
  return usr_routine(in, offset, x);
}

void stmt_call(Interp& in) {
  call_statement(in, false);
}

void stmt_calls(Interp& in) {
  call_statement(in, true);
}

}  // namespace tarvic
