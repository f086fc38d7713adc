// WRITE: values separated by commas, strings in double quotes, numbers without their sign
// blank; the form a sequential file's INPUT reads back.
#include <string>

#include "console/io_statement.h"
#include "console/print.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "values/eval.h"
#include "values/number_text.h"

namespace tarvic {

namespace {

// Text goes to the channel in runs (dev_write_chars writes a run as it would its characters one
// by one, reading each byte as it is stored when it comes to it).
void write_value(Interp& in) {
  Value v = eval_expr(in);
  if (!v.is_string()) {
    std::string text = format_free(v.num);
    size_t first = !text.empty() && text[0] == ' ' ? 1 : 0;
    dev_write_chars(in, reinterpret_cast<const uint8_t*>(text.data()) + first, text.size() - first);
    return;
  }
  StringDesc s = string_at(in, v.desc);
  dev_write_char(in, '"');
  // The string's bytes are written from where they are: a field of a random file's record
  // buffer is read while WRITE # fills that buffer.
  if (s.addr + s.len <= 0x10000u) {
    dev_write_chars(in, in.ws.data() + s.addr, s.len);
  } else {
    for (size_t i = 0; i < s.len; ++i) dev_write_char(in, in.ws.byte(s.addr + i));
  }
  dev_write_char(in, '"');
  string_free_temp(in, v.desc);
}

}  // namespace

void stmt_write(Interp& in) {
  IoStatementScope io(in);
  if (current_char(in) == '#') {
    select_channel(in, FileAccess::Output);
    expect_char(in, ',');
  }
  if (is_statement_end(current_char(in))) {  // no list: only the line end
    dev_newline(in);
    return;
  }
  for (;;) {
    write_value(in);
    uint8_t c = current_char(in);
    if (is_statement_end(c)) break;
    if (c != ',' && c != ';') raise_error(Err::Syntax);
    dev_write_char(in, ',');
    next_char(in);
  }
  dev_pad_record(in);  // a random file's record ends with the line end
  dev_newline(in);
}

}  // namespace tarvic
