#include "files/device_width.h"

#include <string>

#include "console/screen_statements.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/device_com.h"
#include "files/device_table.h"
#include "files/file_names.h"
#include "values/eval.h"
#include "values/eval_arith.h"

namespace tarvic {

namespace {

// The device's dev_set_width for the device itself, not a file open on it. The printers' table
// picks its printer from a FileBlock; without one the printer is named directly.
void set_device_width(Interp& in, uint8_t code, uint8_t width) {
  if (code >= device::kLpt3 && code <= device::kLpt1) {
    printer_set_width(in, device::kLpt1 - code, width);
    return;
  }
  if (code == device::kCom1 || code == device::kCom2) {
    com_set_port_width(in, code, width);
    return;
  }
  FileBlock none(in, 0);
  device_ops(code).set_width(none, width);
}

uint8_t width_value(Interp& in) {
  return eval_byte(in);
}

}  // namespace

void stmt_width(Interp& in) {
  uint8_t c = current_char(in);
  if (c == '#') {
    next_char(in);
    FileBlock f = open_file_or_54(in, eval_int(in));
    expect_char(in, ',');
    uint8_t w = width_value(in);
    expect_statement_end(in);
    f.set_byte(fb::kWidth, w == 0 ? 1 : w);
    return;
  }
  if (c == tok::Lprint) {
    next_char(in);
    uint8_t w = width_value(in);
    expect_statement_end(in);
    set_device_width(in, device::kLpt1, w);
    return;
  }
  Value v = eval_expr(in);
  if (!v.is_string()) {
    // The screen form: WIDTH w.
    screen_width_statement(in, value_to_int(in, v));
    return;
  }
  StringDesc s = string_at(in, v.desc);
  std::string name(reinterpret_cast<const char*>(in.ws.data() + s.addr), s.len);
  string_free_temp(in, v.desc);
  FileSpec spec = parse_file_spec(name, SpecUse::Open);
  if (!spec.is_device()) raise_error(Err::BadFileName);
  expect_char(in, ',');
  uint8_t w = width_value(in);
  expect_statement_end(in);
  set_device_width(in, spec.device, w);
}

}  // namespace tarvic
