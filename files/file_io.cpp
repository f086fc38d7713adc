#include "files/file_io.h"

#include <string>

#include "console/io_statement.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/device_table.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/number_text.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

constexpr size_t kMaxItem = 255;

// The characters of a text file as the item and line readers see them: a host text file's bare
// line feeds end lines as carriage returns do.
class TextReader {
 public:
  explicit TextReader(FileBlock f) : f_(f), lf_lines_(f.has_flag(kFlagLfLines)) {}
  bool get(uint8_t& c) {
    if (!read_char(f_, c)) return false;
    if (lf_lines_ && c == '\n') c = '\r';
    return true;
  }
  // The end of the data where an item must begin.
  void get_or_62(uint8_t& c) {
    if (!get(c)) raise_error(Err::InputPastEnd);
  }
  void unget(uint8_t c) { push_back_char(f_, c); }
  // After a line's carriage return: a disk file's line feed belongs to it.
  void take_line_feed() {
    if (!f_.is_disk() || lf_lines_) return;
    uint8_t c = 0;
    if (get(c) && c != '\n') unget(c);
  }

 private:
  FileBlock f_;
  bool lf_lines_;
};

// After an item: blanks, then a comma or a line end is taken; anything else is left.
void end_item(TextReader& r, uint8_t c, bool have) {
  while (have && c == ' ') have = r.get(c);
  if (!have) return;
  if (c == '\r') {
    r.take_line_feed();
  } else if (c != ',') {
    r.unget(c);
  }
}

// A character that ends an unquoted item where it stands.
bool ends_item(uint8_t c, bool numeric) {
  return c == ',' || c == '\r' || (numeric && c == ' ');
}

// One INPUT # item into `text`. An item that has its 255 characters still ends at a terminator
// that comes next; any other character is left for the next item.
void read_item(TextReader& r, bool numeric, std::string& text) {
  uint8_t c = 0;
  do r.get_or_62(c);
  while (c == ' ');
  bool have = true;
  if (!numeric && c == '"') {
    while ((have = r.get(c)) && c != '"') {
      if (text.size() >= kMaxItem) {
        r.unget(c);
        return;
      }
      text.push_back(static_cast<char>(c));
    }
    if (have) have = r.get(c);  // past the closing quote
    end_item(r, c, have);
    return;
  }
  while (!ends_item(c, numeric)) {
    if (c == '\n') {
      // A line feed continues the item, and so does a carriage return right after it.
      if (numeric) {
        if (text.size() >= kMaxItem) {
          r.unget(c);
          return;
        }
        text.push_back('\n');
      }
      if (!(have = r.get(c))) break;
      if (c == '\r' && !(have = r.get(c))) break;
      continue;
    }
    if (text.size() >= kMaxItem) {
      r.unget(c);
      return;
    }
    text.push_back(static_cast<char>(c));
    if (!(have = r.get(c))) break;
  }
  end_item(r, c, have);
}

void assign_text(Interp& in, VarRef var, const std::string& text) {
  if (var.type == ValueType::String) {
    uint16_t desc = string_from_bytes(in, reinterpret_cast<const uint8_t*>(text.data()),
                                      static_cast<uint16_t>(text.size()));
    assign_var(in, var, string_value(desc));
    return;
  }
  ScanMode mode = var.type == ValueType::Double ? ScanMode::Double : ScanMode::Normal;
  ScanResult s = scan_number(reinterpret_cast<const uint8_t*>(text.data()), text.size(), mode);
  assign_var(in, var, number_value(s.value));
}

Single single_from_count(uint32_t v) {
  if (v < (1u << 24)) return int_to_single_wide(static_cast<int32_t>(v));
  int shift = 0;
  while ((v >> shift) >= (1u << 24)) ++shift;
  uint32_t kept = v >> shift, rest = v & ((1u << shift) - 1), half = 1u << (shift - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  if (kept == (1u << 24)) {
    kept >>= 1;
    ++shift;
  }
  return make_single(false, static_cast<unsigned>(128 + 24 + shift), kept);
}

Value count_value(uint32_t v) {
  return number_value(Number::single(single_from_count(v)));
}

FileBlock function_file(Interp& in, FnArgs& a) {
  return open_file(in, value_to_int(in, a.value));
}

}  // namespace

bool read_char(FileBlock& f, uint8_t& c) {
  if (f.has_flag(kFlagPushedBack)) {
    c = f.byte(fb::kPushedBack);
    f.set_flag(kFlagPushedBack, false);
    return true;
  }
  if (f.mode() == kOutputMode) raise_error(Err::BadFileMode);
  return device_ops(f.device()).read_char(f, c);
}

void push_back_char(FileBlock& f, uint8_t c) {
  f.set_byte(fb::kPushedBack, c);
  f.set_flag(kFlagPushedBack, true);
}

void input_file(Interp& in) {
  IoStatementScope io(in);
  select_channel(in, FileAccess::Input);
  expect_char(in, ',');
  TextReader r(current_file_block(in));
  for (;;) {
    VarRef var = find_var(in);
    std::string text;
    read_item(r, var.type != ValueType::String, text);
    assign_text(in, var, text);
    if (current_char(in) != ',') break;
    next_char(in);
  }
  expect_statement_end(in);
}

void line_input_file(Interp& in) {
  IoStatementScope io(in);
  select_channel(in, FileAccess::Input);
  expect_char(in, ',');
  VarRef var = find_var(in);
  if (var.type != ValueType::String) raise_error(Err::TypeMismatch);
  expect_statement_end(in);
  TextReader r(current_file_block(in));
  std::string text;
  uint8_t c = 0;
  r.get_or_62(c);
  // A line that has its 255 characters still ends at a carriage return that comes next.
  for (;;) {
    if (c == '\r') {
      r.take_line_feed();
      break;
    }
    if (text.size() >= kMaxItem) {
      r.unget(c);
      break;
    }
    text.push_back(static_cast<char>(c));
    bool after_lf = c == '\n';
    if (!r.get(c)) break;
    if (after_lf && c == '\r') {  // a line feed's carriage return is kept with it
      if (text.size() >= kMaxItem) {
        r.unget(c);
        break;
      }
      text.push_back('\r');
      if (!r.get(c)) break;
    }
  }
  assign_text(in, var, text);
}

Value input_string_file(Interp& in, int16_t n) {
  if (current_char(in) == '#') next_char(in);
  FileBlock f = open_file_or_54(in, eval_int(in));
  expect_char(in, ')');
  if (f.mode() == kOutputMode) raise_error(Err::BadFileMode);
  uint8_t bytes[256];
  for (int16_t i = 0; i < n; ++i)
    if (!read_char(f, bytes[i])) raise_error(Err::InputPastEnd);
  return string_value(string_from_bytes(in, bytes, static_cast<uint16_t>(n)));
}

Value fn_eof(Interp& in, FnArgs& a) {
  int16_t n = value_to_int(in, a.value);
  FileBlock f = n == 0 ? FileBlock(in, 0) : open_file(in, n);
  const DeviceOps& ops = n == 0 ? kKybdOps : device_ops(f.device());
  return int_value(ops.eof(f) ? -1 : 0);
}

Value fn_loc(Interp& in, FnArgs& a) {
  FileBlock f = function_file(in, a);
  return count_value(device_ops(f.device()).loc(f));
}

Value fn_lof(Interp& in, FnArgs& a) {
  FileBlock f = function_file(in, a);
  return count_value(device_ops(f.device()).lof(f));
}

uint32_t record_number_value(const Value& v) {
  if (v.is_string()) raise_error(Err::TypeMismatch);
  const Number& n = v.num;
  if (n.type == ValueType::Integer) {
    if (n.i <= 0) raise_error(Err::BadRecordNumber);
    return static_cast<uint32_t>(n.i);
  }
  Double d = n.type == ValueType::Single ? single_to_double(n.s) : n.d;
  if (is_zero(d) || is_negative(d)) raise_error(Err::BadRecordNumber);
  int e = static_cast<int>(exponent(d)) - 128;  // the value is 0.m times 2 to the e
  if (e <= 0 || e > 32) raise_error(Err::BadRecordNumber);
  uint64_t whole = mantissa(d) >> (56 - e);
  if (whole == 0) raise_error(Err::BadRecordNumber);
  return static_cast<uint32_t>(whole);
}

}  // namespace tarvic
