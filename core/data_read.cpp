// READ and RESTORE. DATA text is kept as typed (only quotes and ":" mean anything in it), so
// READ reads the characters itself: strings as they stand, numbers through the number scanner.
#include "core/data_read.h"

#include "core/control_flow.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/program_store.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "values/eval_arith.h"
#include "values/number_text.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

uint16_t skip_blanks(const Interp& in, uint16_t p) {
  while (is_blank(in.ws.byte(p))) ++p;
  return p;
}

bool ends_item(uint8_t c) {
  return c == ',' || c == ':' || c == 0;
}

// The first byte of the next item: after the "," at DataPtr, or after the DATA token of the
// next DATA statement. Error 4 when the program has no more.
uint16_t next_item(Interp& in) {
  DataState& d = in.data;
  uint16_t p = d.DataPtr;
  if (in.ws.byte(p) == ',') return static_cast<uint16_t>(p + 1);
  for (;;) {
    p = statement_end_from(in, p);
    if (in.ws.byte(p) == 0) {
      if (in.ws.word(static_cast<uint16_t>(p + 1)) == 0) raise_error(Err::OutOfData);
      d.DataLine = in.ws.word(static_cast<uint16_t>(p + 3));
      p = static_cast<uint16_t>(p + 5);
    } else {
      ++p;
    }
    p = skip_blanks(in, p);
    if (in.ws.byte(p) == tok::Data) return static_cast<uint16_t>(p + 1);
  }
}

uint16_t read_string_item(Interp& in, const VarRef& target, uint16_t p) {
  uint16_t start = p, end, after;
  if (in.ws.byte(p) == '"') {
    start = end = static_cast<uint16_t>(p + 1);
    while (in.ws.byte(end) != 0 && in.ws.byte(end) != '"') ++end;
    after = in.ws.byte(end) == '"' ? static_cast<uint16_t>(end + 1) : end;
  } else {
    end = start;
    while (!ends_item(in.ws.byte(end))) ++end;
    after = end;
    while (end > start && is_blank(in.ws.byte(static_cast<uint16_t>(end - 1)))) --end;
  }
  uint16_t len = static_cast<uint16_t>(end - start);
  if (len > kMaxStringLength) raise_error(Err::StringTooLong);
  uint16_t desc = string_push_temp(in, StringDesc{static_cast<uint8_t>(len), start});
  assign_var(in, target, string_value(desc));
  return after;
}

// An 8 or 9 in an octal constant (bad_octal) is an item that does not end right.
uint16_t read_number_item(Interp& in, const VarRef& target, uint16_t p, bool& bad_octal) {
  uint16_t end = p;
  while (in.ws.byte(end) != 0) ++end;
  bool single = target.type == ValueType::Single;
  ScanResult r = scan_number(in.ws.data() + p, static_cast<uint16_t>(end - p),
                             single ? ScanMode::Normal : ScanMode::Double);
  bad_octal = r.bad_octal;
  if (r.overflow) {
    if (r.radix) raise_error(Err::Overflow);
    report_arith_fault(in, NumStatus::Overflow);
  }
  assign_var(in, target, number_value(r.value));
  return static_cast<uint16_t>(p + r.length);
}

}  // namespace

void reset_data_pointer(Interp& in) {
  in.data.DataPtr = static_cast<uint16_t>(in.ProgramStart - 1);
}

uint16_t read_item(Interp& in, const VarRef& target, uint16_t p, bool& bad_end) {
  p = skip_blanks(in, p);
  bool bad_octal = false;
  p = target.type == ValueType::String ? read_string_item(in, target, p)
                                       : read_number_item(in, target, p, bad_octal);
  p = skip_blanks(in, p);
  bad_end = bad_octal || !ends_item(in.ws.byte(p));
  return p;
}

void stmt_read(Interp& in) {
  for (;;) {
    VarRef target = find_var(in);
    uint16_t item = next_item(in);
    bool bad_end;
    uint16_t after = read_item(in, target, item, bad_end);
    if (bad_end) {
      // Reported in the DATA line, where the screen editor then shows the item.
      in.CurrentLine = in.data.DataLine;
      in.LastFetch = after;
      raise_error(Err::Syntax);
    }
    in.data.DataPtr = after;
    if (current_char(in) != ',') return;
    next_char(in);
  }
}

void stmt_restore(Interp& in) {
  uint8_t c = current_char(in);
  if (is_statement_end(c)) {
    reset_data_pointer(in);
    return;
  }
  LineNumberRef ref = read_line_number(in);
  expect_statement_end(in);
  uint16_t rec;
  if (ref.pointer) {
    rec = static_cast<uint16_t>(ref.value + 1);
  } else {
    LineSearch s = find_line(in, ref.value);
    if (s.kind != LineSearch::Found) raise_error(Err::UndefinedLine);
    rec = s.rec;
  }
  in.data.DataPtr = static_cast<uint16_t>(rec - 1);
}

}  // namespace tarvic
