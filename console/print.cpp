// PRINT and LPRINT: the item loop with its print zones, TAB( and SPC(, the line-fit rule and
// the wrap state; and the column functions POS and LPOS.
#include "console/print.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/io_statement.h"
#include "console/print_using.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_text.h"

namespace tarvic {

namespace {

constexpr uint8_t kZoneWidth = 14;

void write_blanks(Interp& in, int n) {
  static constexpr uint8_t kBlanks[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  for (; n > 0; n -= static_cast<int>(sizeof kBlanks)) {
    dev_write_chars(in, kBlanks, std::min<size_t>(static_cast<size_t>(n), sizeof kBlanks));
  }
}

// The statement's line end; a line that filled the channel's width exactly has in effect
// begun its next line already, which takes one more newline to end.
void end_line(Interp& in) {
  bool wrapped = dev_wrap_state(in);
  dev_newline(in);
  if (wrapped) dev_newline(in);
}

// ",": on to the next zone, or a new line from the last zone on.
void next_zone(Interp& in, uint8_t width, uint8_t last_zone) {
  uint8_t column = dev_column(in);
  if (width == kUnlimitedWidth || column < last_zone) {
    write_blanks(in, kZoneWidth - column % kZoneWidth);
    return;
  }
  bool wrapped = dev_wrap_state(in);
  dev_newline(in);
  if (wrapped) write_blanks(in, kZoneWidth);
}

// TAB( or SPC( with TextPtr on the token.
void tab_or_spc(Interp& in, bool tab, uint8_t width) {
  next_char(in);
  int n = eval_int(in);
  expect_char(in, ')');
  if (n < 0) n = 0;
  if (tab && n > 0) --n;  // TAB counts columns from 1
  if (width != kUnlimitedWidth) n %= width;
  if (!tab) {
    write_blanks(in, n);
    return;
  }
  int column = dev_column(in);
  if (n < column) {
    dev_newline(in);
    column = 0;
  }
  write_blanks(in, n - column);
}

// Writes text that must fit the line: a line that has begun is ended first when it would not.
void write_fitted(Interp& in, uint8_t width, const uint8_t* p, size_t n) {
  uint8_t column = dev_column(in);
  if (width != kUnlimitedWidth && column != 0 && column + n > width) dev_newline(in);
  if (!dev_follows_cr_with_lf(in)) return dev_write_chars(in, p, n);
  // Each carriage return is followed by a line feed: the text goes in pieces up to each one.
  static constexpr uint8_t kLf = '\n';
  for (size_t i = 0; i < n;) {
    const uint8_t* cr = static_cast<const uint8_t*>(std::memchr(p + i, '\r', n - i));
    size_t end = cr ? static_cast<size_t>(cr - p) + 1 : n;
    dev_write_chars(in, p + i, end - i);
    if (cr) dev_write_chars(in, &kLf, 1);
    i = end;
  }
}

void print_value(Interp& in, uint8_t width) {
  Value v = eval_expr(in);
  if (!v.is_string()) {
    std::string text = format_free(v.num);
    text.push_back(' ');
    write_fitted(in, width, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return;
  }
  StringDesc s = string_at(in, v.desc);
  uint8_t copy[256];
  in.ws.copy_out(copy, s.addr, s.len);
  write_fitted(in, width, copy, s.len);
  string_free_temp(in, v.desc);
}

// The items of PRINT and LPRINT on the selected channel, to the end of the statement.
void print_items(Interp& in) {
  uint8_t width = dev_width(in);
  auto last_zone = static_cast<uint8_t>(width - width % kZoneWidth - kZoneWidth);
  bool after_item = true;  // a statement without items ends its line too
  for (;;) {
    uint8_t c = current_char(in);
    if (is_statement_end(c)) {
      if (after_item) end_line(in);
      return;
    }
    if (c == tok::Using) {
      print_using(in);
      return;
    }
    after_item = false;
    if (c == ';') {
      next_char(in);
    } else if (c == ',') {
      next_zone(in, width, last_zone);
      next_char(in);
    } else if (c == tok::Tab || c == tok::Spc) {
      tab_or_spc(in, c == tok::Tab, width);
    } else {
      print_value(in, width);
      after_item = true;
    }
  }
}

}  // namespace

void stmt_print(Interp& in) {
  IoStatementScope io(in);
  if (current_char(in) == '#') {
    select_channel(in, FileAccess::Output);
    expect_char(in, ',');
  }
  print_items(in);
}

void stmt_lprint(Interp& in) {
  IoStatementScope io(in);
  select_printer(in);
  print_items(in);
}

Value fn_pos(Interp& in, FnArgs& /*args*/) {
  if (in.ConsoleColumn >= in.ConsoleWidth) return int_value(1);
  return int_value(static_cast<int16_t>(in.ConsoleColumn + 1));
}

Value fn_lpos(Interp& in, FnArgs& args) {
  int n = value_to_int(in, args.value);
  if (n < 0 || n > 3) raise_error(Err::IllegalFunctionCall);
  int printer = n == 0 ? 0 : n - 1;
  uint8_t column = printer_column(in, printer);
  if (column == printer_width(in, printer)) return int_value(1);
  return int_value(static_cast<int16_t>(column + 1));
}

}  // namespace tarvic
