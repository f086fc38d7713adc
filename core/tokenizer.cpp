// The tokenizer: keywords become tokens, numbers become constants, names are upper-cased, and
// everything else (blanks included) is kept as typed, so that LIST gives the line back.
#include "core/tokenizer.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/error.h"
#include "core/keywords.h"
#include "core/soft_overflow.h"
#include "core/text_reader.h"
#include "values/number_text.h"

namespace tarvic {

namespace {

// The line-number context: how a digit is read.
enum : uint8_t { kNumbers = 0, kLineRefs = 1, kInName = 0xFF };

constexpr bool is_letter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool is_name_char(uint8_t c) {
  return is_letter(c) || is_digit(c) || c == '.';
}
constexpr uint8_t upper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}

// Keywords that are accepted even when a letter or digit follows: FNA, USR0, TAB(.
bool accepted_before_name_char(const Keyword& k) {
  return k.text.back() == '(' || (k.prefix == 0 && (k.code == tok::Fn || k.code == tok::Usr));
}

class Tokenizer {
 public:
  Tokenizer(Interp& in, const uint8_t* src)
      : in_(in), src_(src), avail_(std::strlen(reinterpret_cast<const char*>(src))) {}

  uint16_t run() {
    while (src_[i_] != 0) step();
    for (int k = 0; k < 3; ++k)
      in_.ws.set_byte(static_cast<uint16_t>(fixed::kDirectBuffer + n_ + k), 0);
    return n_;
  }

 private:
  void step() {
    uint8_t c = src_[i_];
    if (c == '"') return copy_string();
    if (c == ' ') return copy(c);
    if (data_) {
      copy(c);
      if (c == ':') end_statement();
      return;
    }
    if (c >= 0x80) {
      ++i_;  // not a character of the language's text
      return;
    }
    if (c == '?') {
      ++i_;
      return emit_keyword(Keyword{"?", 0, tok::Print});
    }
    if (is_letter(c)) return word();
    if (is_digit(c) || c == '.') return number();
    if (c == '&') return radix_constant();
    other(c);
  }

  void put(uint8_t b) {
    if (n_ + 1 >= kTokenizedCapacity) fail(Err::LineBufferOverflow);
    in_.ws.set_byte(static_cast<uint16_t>(fixed::kDirectBuffer + n_), b);
    ++n_;
  }
  void put_word(uint16_t v) {
    put(static_cast<uint8_t>(v));
    put(static_cast<uint8_t>(v >> 8));
  }
  void put_le(uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) put(static_cast<uint8_t>(v >> (8 * k)));
  }
  void copy(uint8_t b) {
    put(b);
    ++i_;
  }
  void copy_rest() {
    while (src_[i_] != 0) copy(src_[i_]);
  }
  void end_statement() {
    context_ = kNumbers;
    data_ = false;
  }
  void leave_name() {
    if (context_ == kInName) context_ = kNumbers;
  }

  // The partial line is discarded: the buffer reads as an empty line.
  [[noreturn]] void fail(Err e) {
    for (int k = 0; k < 3; ++k) in_.ws.set_byte(static_cast<uint16_t>(fixed::kDirectBuffer + k), 0);
    raise_error(e);
  }

  void copy_string() {
    copy('"');
    while (src_[i_] != 0 && src_[i_] != '"') copy(src_[i_]);
    if (src_[i_] == '"') copy('"');
    leave_name();
  }

  // The first entry of `list` that the input matches completely decides.
  std::optional<Keyword> search(std::span<const Keyword> list, bool main_table) const {
    const uint8_t* s = src_ + i_;
    for (const Keyword& k : list) {
      size_t j = 1;
      while (j < k.text.size() && upper(s[j]) == static_cast<uint8_t>(k.text[j])) ++j;
      if (j < k.text.size()) continue;
      if (!is_name_char(s[j]) || (main_table && accepted_before_name_char(k))) return k;
      return std::nullopt;
    }
    return std::nullopt;
  }

  // GO, exactly one blank, SUB (any case): GOSUB typed with a blank, which the lists do not
  // hold. It is taken whatever follows, as FN is; GO TO comes from the G list.
  bool go_sub() const {
    const uint8_t* s = src_ + i_;
    return upper(s[0]) == 'G' && upper(s[1]) == 'O' && s[2] == ' ' && upper(s[3]) == 'S' &&
           upper(s[4]) == 'U' && upper(s[5]) == 'B';
  }

  void word() {
    if (go_sub()) {
      i_ += 6;
      return emit_keyword(Keyword{"GO SUB", 0, tok::Gosub});
    }
    uint8_t letter = upper(src_[i_]);
    std::optional<Keyword> k = search(keyword_list(letter), true);
    if (!k) k = search(ext_keyword_list(letter), false);
    if (k) {
      i_ += k->text.size();
      return emit_keyword(*k);
    }
    while (is_name_char(src_[i_])) copy(upper(src_[i_]));
    context_ = kInName;
  }

  void emit_keyword(const Keyword& k) {
    bool one_byte = k.prefix == 0;
    if (one_byte && k.code == tok::Else) {
      put(':');
      end_statement();
    }
    if (!one_byte) put(k.prefix);
    put(k.code);
    context_ = sets_line_context(k.prefix, k.code) ? kLineRefs : kNumbers;
    if (!one_byte) return;
    switch (k.code) {
      case tok::While:
        put(tok::Plus);
        break;
      case tok::Rem:
        copy_rest();
        break;
      case tok::Data:
        data_ = true;
        context_ = kLineRefs;
        break;
      default:
        break;
    }
  }

  void number() {
    uint8_t c = src_[i_];
    if (context_ == kInName) return copy(c);
    if (context_ == kLineRefs) {
      if (c == '.') return copy(c);  // the current line, in LIST, EDIT, AUTO, DELETE, RENUM
      LineNumberScan ref = scan_line_number(src_ + i_, line_number_limit(in_));
      put(cst::LineNumber);
      put_word(ref.value);
      i_ += ref.length;
      return;
    }
    ScanResult r = scan_number(src_ + i_, avail_ - i_);
    size_t len = kept_length(r.length);
    if (len == 0) return copy(c);
    if (r.overflow) report_soft_overflow(in_);
    put_number(r.value);
    i_ += len;
  }

  // The scanner's length without the blanks it skipped after the number: those are kept.
  size_t kept_length(size_t len) const {
    len = std::min(len, avail_ - i_);
    while (len > 1 && is_blank(src_[i_ + len - 1])) --len;
    return len;
  }

  void put_number(const Number& v) {
    switch (v.type) {
      case ValueType::Single:
        put(cst::Single);
        put_le(v.s.bits, 4);
        break;
      case ValueType::Double:
        put(cst::Double);
        put_le(v.d.bits, 8);
        break;
      default:
        if (v.i >= 0 && v.i <= 9) {
          put(static_cast<uint8_t>(cst::Digit0 + v.i));
        } else if (v.i >= 10 && v.i <= 255) {
          put(cst::Byte);
          put(static_cast<uint8_t>(v.i));
        } else {
          put(cst::Int);
          put_word(static_cast<uint16_t>(v.i));
        }
    }
  }

  void radix_constant() {
    size_t j = i_ + 1;
    while (is_blank(src_[j])) ++j;
    uint8_t code = upper(src_[j]) == 'H' ? cst::Hex : cst::Octal;
    ScanResult r = scan_number(src_ + i_, avail_ - i_);
    if (r.bad_octal) fail(Err::Syntax);
    if (r.overflow) fail(Err::Overflow);
    size_t len = kept_length(r.length);
    put(code);
    put_word(r.value.type == ValueType::Integer ? static_cast<uint16_t>(r.value.i) : 0);
    i_ += len == 0 ? 1 : len;
  }

  void other(uint8_t c) {
    for (const Keyword& op : kOperatorTable) {
      if (static_cast<uint8_t>(op.text[0]) != c) continue;
      ++i_;
      leave_name();
      if (op.code == tok::Apostrophe) {
        put(':');
        put(tok::Rem);
        put(tok::Apostrophe);
        copy_rest();
      } else {
        put(op.code);
      }
      return;
    }
    // Bytes 0x0B..0x1F are constants in tokenized text: no control character may stay.
    copy(c < ' ' && c != '\t' && c != '\n' ? ' ' : c);
    if (c == ':')
      end_statement();
    else
      leave_name();
  }

  Interp& in_;
  const uint8_t* src_;
  size_t avail_;
  size_t i_ = 0;
  uint16_t n_ = 0;
  uint8_t context_ = kNumbers;
  bool data_ = false;
};

}  // namespace

TokenizedLine tokenize_line(Interp& in, const uint8_t* src) {
  in.ws.set_byte(fixed::kDirectColon, ':');
  in.Const.after = 0;  // the buffer's old constants are gone
  uint16_t n = Tokenizer(in, src).run();
  return TokenizedLine{fixed::kDirectColon, static_cast<uint16_t>(n + 5)};
}

}  // namespace tarvic
