// The numeric conversion functions, CVI/CVS/CVD and MKI$/MKS$/MKD$, the error functions ERR,
// ERL and EXTERR, and VARPTR/VARPTR$.
#include "values/eval_functions.h"

#include <array>

#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

// Supplies the bodies that the function table runs for number conversion, error information and
// variable addresses. For most of them the argument is already evaluated in FnArgs, and the body
// checks its kind, converts it and wraps the result in a Value; fn_err and fn_erl need no
// argument, and fn_varptr parses its own from the program text. The string conversions share two
// helpers, cv and mk, which take the target type as a parameter.
Value fn_sgn(Interp&, FnArgs& a) {
  return int_value(num_sign(require_number(a.value)));
}
Value fn_int(Interp&, FnArgs& a) {
  return number_value(num_int(require_number(a.value)));
}
Value fn_abs(Interp&, FnArgs& a) {
  return number_value(num_abs(require_number(a.value)));
}
Value fn_fix(Interp&, FnArgs& a) {
  return number_value(num_fix(require_number(a.value)));
}
Value fn_cint(Interp& in, FnArgs& a) {
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return int_value(value_to_int(in, a.value));
}

Value fn_csng(Interp& in, FnArgs& a) {
  return number_value(Number::single(number_to_single(in, require_number(a.value))));
}

Value fn_cdbl(Interp&, FnArgs& a) {
  return number_value(Number::dbl(number_to_double(require_number(a.value))));
}

namespace {

Value cv(Interp& in, const Value& arg, ValueType t) {
  uint16_t desc = require_string(arg);
  StringDesc s = string_at(in, desc);
  // The bytes are read straight from the Workspace, so this must come before string_free_temp
  // gives up the temporary string.
  Number n = checked(in, cv_number(t, in.ws.data() + s.addr, s.len));
  string_free_temp(in, desc);
  return number_value(n);
}

Value mk(Interp& in, const Value& arg, ValueType t) {
  // Converting first means that a value whose conversion raises an error never takes string space.
  Number n = number_to_type(in, require_number(arg), t);
  // Eight bytes hold the widest type, a double; only the len bytes that store_number reports go
  // into the string.
  std::array<uint8_t, 8> bytes{};
  size_t len = store_number(n, bytes.data());
  return string_value(string_from_bytes(in, bytes.data(), static_cast<uint16_t>(len)));
}

}  // namespace

Value fn_cvi(Interp& in, FnArgs& a) {
  return cv(in, a.value, ValueType::Integer);
}
Value fn_cvs(Interp& in, FnArgs& a) {
  return cv(in, a.value, ValueType::Single);
}
Value fn_cvd(Interp& in, FnArgs& a) {
  return cv(in, a.value, ValueType::Double);
}
Value fn_mki(Interp& in, FnArgs& a) {
  return mk(in, a.value, ValueType::Integer);
}
Value fn_mks(Interp& in, FnArgs& a) {
  return mk(in, a.value, ValueType::Single);
}
Value fn_mkd(Interp& in, FnArgs& a) {
  return mk(in, a.value, ValueType::Double);
}

Value fn_err(Interp& in, FnArgs&) {
  return int_value(in.ErrNumber);
}

Value fn_erl(Interp& in, FnArgs&) {
  // A single can hold line numbers above 32767, which an int16_t result could not.
  return number_value(Number::single(int_to_single_wide(in.ErrLine)));
}

Value fn_exterr(Interp& in, FnArgs& a) {
  int16_t n = value_to_int(in, a.value);
  // This guards the index into parts, and it comes before the zero result below, so EXTERR(4) is
  // an error even when no error is recorded.
  if (n < 0 || n > 3) raise_error(Err::IllegalFunctionCall);
  if ((in.DosVersionClass & 0xFFF0) == 0 || in.ErrNumber == 0 || in.DosErrorCopy == 0) {
    return int_value(0);
  }
  const uint16_t parts[] = {in.DosExtError, in.DosExtClass, in.DosExtAction, in.DosExtLocus};
  // A code above 32767 comes out negative, as integers are signed.
  return int_value(static_cast<int16_t>(parts[n]));
}

// VARPTR(v), VARPTR$(v) and VARPTR(#n); TextPtr on what follows the VARPTR token.
Value fn_varptr(Interp& in, FnArgs&) {
  const bool text = current_char(in) == '$';
  if (text) next_char(in);
  expect_char(in, '(');
  // The file form exists only without the $; after VARPTR$( a # goes on to the variable lookup.
  if (!text && current_char(in) == '#') {
    next_char(in);
    int16_t file = eval_int(in);
    expect_char(in, ')');
    // Addresses from 32768 up are returned as negative integers: 0x9000 gives -28672.
    return int_value(static_cast<int16_t>(varptr_file(in, file)));
  }
  VarRef v = find_var_to_read(in);  // an array element always has an address
  if (v.addr == 0) raise_error(Err::IllegalFunctionCall);
  expect_char(in, ')');
  if (!text) return int_value(static_cast<int16_t>(v.addr));
  // The address is stored low byte first: 0x1234 becomes 0x34, 0x12 after the type byte.
  const uint8_t bytes[] = {static_cast<uint8_t>(v.type), static_cast<uint8_t>(v.addr),
                           static_cast<uint8_t>(v.addr >> 8)};
  return string_value(string_from_bytes(in, bytes, 3));
}

}  // namespace tarvic
