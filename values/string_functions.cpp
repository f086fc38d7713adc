// The string functions and the MID$ statement. Every string result is a new temporary; string
// arguments are released once their bytes have been used.
#include "values/string_functions.h"

#include <algorithm>
#include <string>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/number_text.h"
#include "values/statements.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

uint8_t byte_of(Interp& in, const Value& v) {
  int16_t n = value_to_int(in, v);
  // The check precedes the cast, which would turn 256 into 0.
  if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
  return static_cast<uint8_t>(n);
}

// count bytes of the string at desc from offset, as a new temporary.
Value substring(Interp& in, uint16_t desc, uint8_t offset, uint8_t count) {
  // An empty result takes no string space and has address 0. Otherwise desc must still be
  // unreleased here, because a collection keeps only the bytes of live descriptors.
  uint16_t addr = count ? string_alloc(in, count) : 0;
  StringDesc s = string_at(in, desc);  // read after the allocation: the collector moves bytes
  in.ws.move(addr, static_cast<uint16_t>(s.addr + offset), count);
  // Released before the push, so that a temporary argument's slot can be reused even when the
  // temporary stack is full. When bytes were allocated they lie below the source's, so only the
  // slot comes back and the old bytes wait for the collector.
  release_temp(in, desc);
  return string_value(string_push_temp(in, StringDesc{count, addr}));
}

Value text_value(Interp& in, std::string_view text) {
  return string_value(string_from_bytes(in, reinterpret_cast<const uint8_t*>(text.data()),
                                        static_cast<uint16_t>(text.size())));
}

uint8_t len_of(const Interp& in, uint16_t desc) {
  return in.ws.byte(desc);
}

}  // namespace

Value repeated(Interp& in, uint8_t count, uint8_t c) {
  uint16_t t = string_new_temp(in, count);
  in.ws.fill(string_at(in, t).addr, c, count);
  return string_value(t);
}

int16_t instr_position(const Interp& in, uint8_t start, StringDesc x, StringDesc y) {
  // Tested before the empty needle: an empty x gives 0 even when y is empty too, since start is at
  // least 1.
  if (start > x.len) return 0;
  if (y.len == 0) return start;
  const uint8_t* hay = in.ws.data() + x.addr;
  const uint8_t* needle = in.ws.data() + y.addr;
  // p is a zero-based offset in 32 bits, so the sum cannot wrap. With x of 5 characters, y of 2
  // and start 4, only p = 3 is tried, and a match returns 4.
  for (uint32_t p = start - 1u; p + y.len <= x.len; ++p) {
    if (std::equal(needle, needle + y.len, hay + p)) return static_cast<int16_t>(p + 1);
  }
  return 0;
}

Value left_string(Interp& in, uint16_t desc, uint8_t n) {
  return substring(in, desc, 0, std::min(n, len_of(in, desc)));
}

Value right_string(Interp& in, uint16_t desc, uint8_t n) {
  uint8_t len = len_of(in, desc);
  n = std::min(n, len);
  return substring(in, desc, static_cast<uint8_t>(len - n), n);
}

Value mid_string(Interp& in, uint16_t desc, uint8_t p, uint8_t n) {
  if (p == 0) raise_error(Err::IllegalFunctionCall);
  uint8_t len = len_of(in, desc);
  // Past the end the result is empty. The subtraction below relies on this test, as a p above len
  // + 1 would make it negative and wrap in the uint8_t.
  if (p > len) return substring(in, desc, 0, 0);
  // For 5 characters with p = 4 and n = 255, the offset is 3 and the count min(255, 2) = 2.
  return substring(in, desc, static_cast<uint8_t>(p - 1), std::min<uint8_t>(n, len - p + 1));
}

Value fn_left(Interp& in, FnArgs& a) {
  expect_char(in, ')');
  return left_string(in, a.value.desc, a.count);
}

Value fn_right(Interp& in, FnArgs& a) {
  expect_char(in, ')');
  return right_string(in, a.value.desc, a.count);
}

Value fn_mid(Interp& in, FnArgs& a) {
  // Without a third argument the count is the longest possible string length, which mid_string
  // cuts down to what remains.
  uint8_t n = 255;
  if (current_char(in) == ',') {
    next_char(in);
    n = eval_byte(in);
  }
  expect_char(in, ')');
  return mid_string(in, a.value.desc, a.count, n);
}

Value fn_len(Interp& in, FnArgs& a) {
  uint16_t desc = require_string(a.value);
  uint8_t len = len_of(in, desc);
  release_temp(in, desc);
  return int_value(len);
}

Value fn_asc(Interp& in, FnArgs& a) {
  uint16_t desc = require_string(a.value);
  StringDesc s = string_at(in, desc);
  if (s.len == 0) raise_error(Err::IllegalFunctionCall);
  // Releasing only moves the stack and free pointers, so the byte can still be read below as long
  // as nothing allocates in between.
  release_temp(in, desc);
  return int_value(in.ws.byte(s.addr));
}

Value fn_chr(Interp& in, FnArgs& a) {
  uint8_t c = byte_of(in, a.value);
  in.values.LastChr = c;
  return repeated(in, 1, c);
}

Value fn_space(Interp& in, FnArgs& a) {
  return repeated(in, byte_of(in, a.value), ' ');
}

Value fn_string(Interp& in, FnArgs&) {
  expect_char(in, '(');
  uint8_t count = eval_byte(in);
  expect_char(in, ',');
  Value v = eval_expr(in);
  uint8_t c;
  if (v.is_string()) {
    StringDesc s = string_at(in, v.desc);
    if (s.len == 0) raise_error(Err::IllegalFunctionCall);
    c = in.ws.byte(s.addr);
    // The character is already in c, so the temporary can go before repeated allocates the result.
    release_temp(in, v.desc);
  } else {
    c = byte_of(in, v);
  }
  expect_char(in, ')');
  return repeated(in, count, c);
}

Value fn_instr(Interp& in, FnArgs&) {
  expect_char(in, '(');
  Value v = eval_expr(in);
  uint8_t start = 1;
  // A numeric first argument is the start position, and the string to search follows it; a string
  // there is searched from position 1.
  if (!v.is_string()) {
    start = byte_of(in, v);
    if (start == 0) raise_error(Err::IllegalFunctionCall);
    expect_char(in, ',');
    v = eval_expr(in);
  }
  uint16_t x = require_string(v);
  expect_char(in, ',');
  uint16_t y = eval_string(in);
  expect_char(in, ')');
  // Reverse order of creation: release_temp pops only the most recent temporary, so releasing x
  // first would do nothing and leave its slot occupied.
  release_temp(in, y);
  release_temp(in, x);
  // Both descriptors are read only now, since evaluating y may have collected and moved x. The
  // released slots and bytes are still intact because nothing has been allocated since.
  return int_value(instr_position(in, start, string_at(in, x), string_at(in, y)));
}

Value fn_val(Interp& in, FnArgs& a) {
  uint16_t desc = require_string(a.value);
  StringDesc s = string_at(in, desc);
  release_temp(in, desc);
  if (s.len == 0) return int_value(0);
  const uint8_t* p = in.ws.data() + s.addr;
  size_t n = s.len;
  while (n != 0 && is_blank(*p)) ++p, --n;
  // The scan is bounded by the string's length: no terminator is written into the bytes.
  ScanResult r = scan_number(p, n, ScanMode::Double);
  if (r.bad_octal) raise_error(Err::Syntax);
  if (r.overflow) {
    // Overflow in a number with a radix stops with an error; any other overflow goes to
    // report_arith_fault, and if that returns, r.value is the result.
    if (r.radix) raise_error(Err::Overflow);
    report_arith_fault(in, NumStatus::Overflow);
  }
  return number_value(r.value);
}

Value fn_str(Interp& in, FnArgs& a) {
  return text_value(in, format_free(require_number(a.value)));
}

Value fn_hex(Interp& in, FnArgs& a) {
  return text_value(in, format_hex(value_to_address(in, a.value)));
}

Value fn_oct(Interp& in, FnArgs& a) {
  return text_value(in, format_octal(value_to_address(in, a.value)));
}

Value fn_fre(Interp& in, FnArgs& a) {
  // A string argument asks for a collection before measuring. It is released first, so that a
  // temporary's own bytes do not count as live.
  if (a.value.is_string()) {
    release_temp(in, a.value.desc);
    string_collect(in);
  }
  return number_value(Number::single(int_to_single_wide(in.StringFree - in.ArrayEnd)));
}

// MID$(v$, p [, n]) = x$: overwrites characters of v$ in place; its length never changes.
void stmt_mid(Interp& in) {
  expect_char(in, '(');
  VarRef v = find_var(in);
  if (v.type != ValueType::String) raise_error(Err::TypeMismatch);
  StringDesc d = read_desc(in, v.addr);
  // assign_string lets variables share bytes in this range, so writing in place would alter the
  // program text itself. The address in d stays good across the allocation, as the collector moves
  // only string-space bytes.
  if (d.len != 0 && d.addr >= in.ProgramStart && d.addr < in.ArrayEnd) {
    // A literal of the program: the variable gets its own copy, the text stays as listed.
    uint16_t addr = string_alloc(in, d.len);
    in.ws.move(addr, d.addr, d.len);
    write_desc(in, v.addr, StringDesc{d.len, addr});
  }
  expect_char(in, ',');
  uint8_t p = eval_byte(in);
  // An empty variable fails for every p, because p must lie between 1 and the current length.
  if (p == 0 || p > in.ws.byte(v.addr)) raise_error(Err::IllegalFunctionCall);
  uint8_t n = 255;
  if (current_char(in) == ',') {
    next_char(in);
    n = eval_byte(in);
  }
  expect_char(in, ')');
  uint16_t x = require_string(eval_expect_eq(in));
  // Evaluating the right side can collect garbage and move the variable's bytes, so the descriptor
  // read earlier may be stale.
  d = read_desc(in, v.addr);
  StringDesc xs = string_at(in, x);
  // The shortest of three limits wins: with 5 characters in v$, p = 4, no n and 3 characters in
  // x$, it is min(255, 2, 3) = 2, and the third character of x$ is dropped.
  uint8_t count = std::min<uint8_t>(std::min<uint8_t>(n, d.len - p + 1), xs.len);
  in.ws.move(static_cast<uint16_t>(d.addr + p - 1), xs.addr, count);
  release_temp(in, x);
}

}  // namespace tarvic
