/*
 * Reads command strings from the Workspace for macro_command and the handlers. Everything consumes
 * through the shared MacroString: next_char takes one character, number and variable build on it,
 * and macro_read_arg first peeks to see whether an argument is there. Malformed text raises an
 * error and never returns to the caller.
 */
#include "graphics/macro_scanner.h"

#include "core/error.h"
#include "core/interp.h"
#include "values/eval.h"
#include "values/number_convert.h"
#include "values/variables.h"

namespace tarvic {

namespace {

constexpr unsigned kMaxDigits = 5;
constexpr uint16_t kNameBuffer = 40;

bool is_letter(int c) {
  return c >= 'A' && c <= 'Z';
}

// The Workspace value at `addr` of `type`; a variable that does not exist reads as zero.
Value value_at(const Interp& in, uint16_t addr, ValueType type) {
  if (type == ValueType::String) return Value{ValueType::String, {}, addr};
  if (addr == 0) return Value{type, Number::integer(0), 0};
  Value v;
  v.type = type;
  v.num = load_number_at(in, addr, type);
  return v;
}

}  // namespace

[[noreturn]] void macro_illegal() {
  raise_error(Err::IllegalFunctionCall);
}

int MacroScanner::next_char() {
  while (s_.left) {
    uint8_t c = in_.ws.byte(s_.addr);
    ++s_.addr;
    --s_.left;
    if (c == ' ') continue;
    return c >= 0x60 ? c - 0x20 : c;
  }
  return kMacroNone;
}

// Valid only after next_char gave a character: at the string's end nothing was consumed, so there
// is nothing to step back over.
void MacroScanner::unget() {
  --s_.addr;
  ++s_.left;
}

int16_t MacroScanner::number() {
  int c = next_char();
  if (c == '=') {
    Value v = variable();
    if (v.is_string()) raise_error(Err::TypeMismatch);
    IntResult r = to_int(v.num);
    if (r.status != NumStatus::Ok) raise_error(Err::Overflow);
    return r.value;
  }
  if (c == '+') c = next_char();
  // The recursion lets a minus stand before any form number() takes, including a variable, as in
  // -=V;.
  if (c == '-') return static_cast<int16_t>(-number());
  uint16_t n = 0;
  unsigned digits = 0;
  for (; c >= '0' && c <= '9'; c = next_char()) {
    if (++digits > kMaxDigits) macro_illegal();
    n = static_cast<uint16_t>(n * 10 + (c - '0'));
  }
  if (c != kMacroNone && c != ';') unget();  // a comma or the next command stays
  return static_cast<int16_t>(n);
}

Value MacroScanner::variable() {
  // Read as raw bytes, because next_char would drop an address byte equal to a blank and alter one
  // from 0x60 up.
  if (s_.left >= 3 && in_.ws.byte(s_.addr) < 9) {  // VARPTR$: type byte, address
    auto type = static_cast<ValueType>(in_.ws.byte(s_.addr));
    uint16_t addr = in_.ws.word(static_cast<uint16_t>(s_.addr + 1));
    s_.addr = static_cast<uint16_t>(s_.addr + 3);
    s_.left = static_cast<uint16_t>(s_.left - 3);
    if (type != ValueType::Integer && type != ValueType::Single && type != ValueType::Double &&
        type != ValueType::String)
      macro_illegal();
    return value_at(in_, addr, type);
  }
  // A name up to and including ";", read by the evaluator's own look-up from a copy.
  int c = next_char();
  if (!is_letter(c)) macro_illegal();
  uint16_t n = 0;
  for (;;) {
    if (n >= kNameBuffer) macro_illegal();
    // The copy has blanks removed and letters in upper case, with the semicolon kept as the end
    // mark checked below.
    in_.ws.set_byte(static_cast<uint16_t>(fixed::kMacroName + n++), static_cast<uint8_t>(c));
    if (c == ';') break;
    c = next_char();
    if (c == kMacroNone) macro_illegal();
  }
  in_.ws.set_byte(static_cast<uint16_t>(fixed::kMacroName + n), 0);
  uint16_t saved = in_.TextPtr;
  in_.TextPtr = fixed::kMacroName;
  VarRef ref = find_var_to_read(in_);
  bool ended = in_.ws.byte(in_.TextPtr) == ';';
  in_.TextPtr = saved;
  // The look-up must stop exactly at the semicolon, so an expression such as A+B; is refused.
  if (!ended) macro_illegal();
  return value_at(in_, ref.addr, ref.type);
}

StringDesc MacroScanner::string_variable() {
  Value v = variable();
  if (!v.is_string()) raise_error(Err::TypeMismatch);
  // A string variable that does not exist reads as an empty string.
  if (v.desc == 0) return StringDesc{};
  return string_at(in_, v.desc);
}

MacroArg macro_read_arg(MacroScanner& sc) {
  int c = sc.next_char();
  if (c == kMacroNone) return MacroArg{};
  sc.unget();
  // The letter has been given back, so it is still there as the next command.
  if (is_letter(c)) return MacroArg{};
  return MacroArg{sc.number(), true};
}

}  // namespace tarvic
