#include "console/keyboard_functions.h"

#include "console/line_input.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "files/file_io.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/strings.h"

namespace tarvic {

Value fn_inkey(Interp& in, FnArgs&) {
  uint8_t key = 0;
  if (!read_console_key(in, false, key)) return string_value(string_push_temp(in, StringDesc{}));
  return string_value(string_from_bytes(in, &key, 1));
}

Value fn_input_string(Interp& in, FnArgs&) {
  expect_char(in, '$');
  expect_char(in, '(');
  int16_t n = eval_int(in);
  if (n < 1 || n > 255) raise_error(Err::IllegalFunctionCall);
  if (current_char(in) == ',') {
    next_char(in);
    return input_string_file(in, n);
  }
  expect_char(in, ')');
  uint16_t desc = string_new_temp(in, static_cast<uint16_t>(n));
  uint16_t at = string_at(in, desc).addr;
  for (int16_t i = 0; i < n; ++i) {
    uint8_t key = 0;
    read_console_key(in, true, key);
    in.ws.set_byte(static_cast<uint16_t>(at + i), key);
  }
  return string_value(desc);
}

}  // namespace tarvic
