// PRINT USING: walks the format, writing its text and filling each field with the next value
// of the list; the format starts over while values remain.
#include "console/print_using.h"

#include <cstring>
#include <memory>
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

// Text waiting to be written on the channel: a field's text and the literal text after it go
// out together, before the next value is evaluated and before any error the statement raises,
// so that what is written, and when, is as character by character.
class Waiting {
 public:
  explicit Waiting(Interp& in) : in_(in) {}
  void add(const uint8_t* p, size_t n) {
    if (len_ + n > sizeof text_) write();
    if (n > sizeof text_) return dev_write_chars(in_, p, n);
    std::memcpy(text_ + len_, p, n);
    len_ += n;
  }
  void add(uint8_t c) { add(&c, 1); }
  void write() {
    if (len_ == 0) return;
    dev_write_chars(in_, text_, len_);
    len_ = 0;
  }
  [[noreturn]] void fail(Err e) {
    write();
    raise_error(e);
  }

 private:
  Interp& in_;
  uint8_t text_[512];
  size_t len_ = 0;
};

void write_numeric(Interp& in, Waiting& out, const UsingField& field, const Value& v) {
  if (field.before + field.after >= kMaxFieldPositions) raise_error(Err::IllegalFunctionCall);
  if (v.is_string()) raise_error(Err::TypeMismatch);
  char text[kFieldTextCapacity];
  const size_t n = format_field_to(v.num, field, static_cast<char>(in.CurrencyChar), text);
  out.add(reinterpret_cast<const uint8_t*>(text), n);
}

void write_string(Interp& in, Waiting& out, const UsingPlan::Step& piece, const Value& v) {
  if (!v.is_string()) raise_error(Err::TypeMismatch);
  StringDesc s = string_at(in, v.desc);
  size_t shown =
      piece.kind == UsingPieceKind::StringAll || s.len < piece.width ? s.len : piece.width;
  // The string's bytes are written from where they are (they may be in the channel's buffer
  // itself, read as they are stored).
  out.write();
  if (s.addr + shown <= 0x10000u) {
    dev_write_chars(in, in.ws.data() + s.addr, shown);
  } else {
    for (size_t i = 0; i < shown; ++i) dev_write_char(in, in.ws.byte(s.addr + i));
  }
  for (size_t i = shown; piece.kind == UsingPieceKind::String && i < piece.width; ++i) {
    out.add(' ');
  }
  string_free_temp(in, v.desc);
}

struct UsingList {
  bool more = true;            // a value follows
  bool ends_with_sep = false;  // the list ended with ";" or ","
};

// One value into its field, then the separator after it.
void fill_field(Interp& in, Waiting& out, const UsingPlan::Step& piece, UsingList& list) {
  out.write();
  Value v = eval_expr(in);
  if (piece.kind == UsingPieceKind::Numeric) {
    write_numeric(in, out, piece.field, v);
  } else {
    write_string(in, out, piece, v);
  }
  uint8_t c = current_char(in);
  if (c == ';' || c == ',') {
    list.ends_with_sep = is_statement_end(next_char(in));
    list.more = !list.ends_with_sep;
  } else if (is_statement_end(c)) {
    list.more = false;
  } else {
    out.fail(Err::Syntax);
  }
}

// One pass over the format. True when the format is to be used again: values remain and the
// pass took at least one (a pass that took none is error 5).
bool using_pass(Interp& in, Waiting& out, const UsingPlan& plan, UsingList& list) {
  bool took_value = false;
  for (int k = 0; k < plan.step_count; ++k) {
    const UsingPlan::Step& piece = plan.steps[k];
    if (piece.kind == UsingPieceKind::Literal) {
      out.add(plan.literals + piece.literal_at, piece.literal_len);
      continue;
    }
    if (!list.more) return false;  // a field after the last value ends the statement
    fill_field(in, out, piece, list);
    took_value = true;
  }
  if (!list.more) return false;
  if (!took_value) out.fail(Err::IllegalFunctionCall);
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
  // The format scanned once and kept by its bytes (evaluating the list may move the string
  // about; the plan is the cache's, and no PRINT USING runs inside another's list).
  uint8_t text[255];
  in.ws.copy_out(text, f.addr, f.len);
  if (!in.UsingPlans) in.UsingPlans = std::make_unique<UsingPlanCache>();
  const UsingPlan& plan = in.UsingPlans->plan(text, f.len, in.CurrencyChar);

  UsingList list;
  Waiting out(in);
  while (using_pass(in, out, plan, list)) {
  }
  out.write();
  if (!list.ends_with_sep) dev_newline(in);
  string_free_temp(in, fmt_desc);
}

}  // namespace tarvic
