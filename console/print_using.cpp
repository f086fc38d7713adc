// PRINT USING: walks the format, writing its text and filling each field with the next value
// of the list; the format starts over while values remain.
#include "console/print_using.h"

#include <cstring>
#include <string>

#include "console/using_format.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "values/eval.h"
#include "values/number_text.h"

namespace tarvic {

namespace {

void write_text(Interp& in, const std::string& s) {
  dev_write_chars(in, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

void write_numeric(Interp& in, const UsingField& field, const Value& v) {
  if (field.before + field.after >= kMaxFieldPositions) raise_error(Err::IllegalFunctionCall);
  if (v.is_string()) raise_error(Err::TypeMismatch);
  write_text(in, format_field(v.num, field, static_cast<char>(in.CurrencyChar)));
}

void write_string(Interp& in, const UsingPiece& piece, const Value& v) {
  if (!v.is_string()) raise_error(Err::TypeMismatch);
  StringDesc s = string_at(in, v.desc);
  size_t shown =
      piece.kind == UsingPieceKind::StringAll || s.len < piece.width ? s.len : piece.width;
  if (s.addr + shown <= 0x10000u) {
    dev_write_chars(in, in.ws.data() + s.addr, shown);
  } else {
    for (size_t i = 0; i < shown; ++i) dev_write_char(in, in.ws.byte(s.addr + i));
  }
  if (piece.kind == UsingPieceKind::String && shown < piece.width) {
    uint8_t blanks[256];
    std::memset(blanks, ' ', piece.width - shown);
    dev_write_chars(in, blanks, piece.width - shown);
  }
  string_free_temp(in, v.desc);
}

struct UsingFormat {
  uint8_t text[255];
  size_t len = 0;
};

struct UsingList {
  bool more = true;            // a value follows
  bool ends_with_sep = false;  // the list ended with ";" or ","
};

// One value into its field, then the separator after it.
void fill_field(Interp& in, const UsingPiece& piece, UsingList& list) {
  Value v = eval_expr(in);
  if (piece.kind == UsingPieceKind::Numeric) {
    write_numeric(in, piece.field, v);
  } else {
    write_string(in, piece, v);
  }
  uint8_t c = current_char(in);
  if (c == ';' || c == ',') {
    list.ends_with_sep = is_statement_end(next_char(in));
    list.more = !list.ends_with_sep;
  } else if (is_statement_end(c)) {
    list.more = false;
  } else {
    raise_error(Err::Syntax);
  }
}

// One pass over the format. True when the format is to be used again: values remain and the
// pass took at least one (a pass that took none is error 5).
bool using_pass(Interp& in, const UsingFormat& fmt, UsingList& list) {
  bool took_value = false;
  // Literal text is gathered and written before the next value is evaluated (which may fail)
  // and at the end of the pass: the output and its order are as character by character.
  uint8_t text[sizeof fmt.text];
  size_t waiting = 0;
  auto write_waiting = [&] {
    if (waiting == 0) return;
    dev_write_chars(in, text, waiting);
    waiting = 0;
  };
  for (size_t pos = 0; pos < fmt.len;) {
    UsingPiece piece = scan_using_piece(fmt.text, fmt.len, pos, in.CurrencyChar);
    pos += piece.length;
    if (piece.kind == UsingPieceKind::Literal) {
      text[waiting++] = piece.ch;
      continue;
    }
    write_waiting();
    if (!list.more) return false;  // a field after the last value ends the statement
    fill_field(in, piece, list);
    took_value = true;
  }
  write_waiting();
  if (!list.more) return false;
  if (!took_value) raise_error(Err::IllegalFunctionCall);
  return true;
}

}  // namespace

void print_using(Interp& in) {
  next_char(in);
  uint16_t fmt_desc = eval_string(in);
  if (current_char(in) != ';') raise_error(Err::Syntax);
  next_char(in);
  StringDesc f = string_at(in, fmt_desc);
  if (f.len == 0) raise_error(Err::IllegalFunctionCall);
  // A copy: evaluating the list may move strings about.
  UsingFormat fmt;
  fmt.len = f.len;
  in.ws.copy_out(fmt.text, f.addr, f.len);

  UsingList list;
  while (using_pass(in, fmt, list)) {
  }
  if (!list.ends_with_sep) dev_newline(in);
  string_free_temp(in, fmt_desc);
}

}  // namespace tarvic
