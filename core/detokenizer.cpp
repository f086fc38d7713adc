// The detokenizer. Tokenized text keeps the blanks the user typed, so listing only adds a
// blank where a keyword would otherwise run into a letter, digit, period or number.
#include "core/detokenizer.h"

#include <array>

#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/number_text.h"

namespace tarvic {

namespace {

// What the last output was, for the blank between a keyword and its neighbour.
enum : uint8_t { kPlain = 0, kWordChar = 1, kKeyword = 0xFF };

constexpr bool is_word_char(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || is_digit(c) || c == '.';
}

std::string digits_in_base(uint16_t v, unsigned base) {
  std::string s;
  do {
    s.insert(s.begin(), "0123456789ABCDEF"[v % base]);
    v = static_cast<uint16_t>(v / base);
  } while (v != 0);
  return s;
}

// Free format without the sign position's blank.
std::string unsigned_free(const Number& n) {
  std::string s = format_free(n);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

class Detokenizer {
 public:
  explicit Detokenizer(Interp& in) : in_(in) {}

  DetokenizedLine run(uint16_t text) {
    uint16_t p = text;
    // Bounded: text that lost its end-of-line byte cannot keep the lister going round.
    for (uint32_t guard = 0; guard < 0x10000; ++guard) {
      uint8_t c = in_.ws.byte(p);
      if (c == 0) break;
      if (in_.ErrorPosition != 0 && p == in_.ErrorPosition) line_.error_column = len_;
      p = element(p, c);
    }
    line_.end = p;
    line_.length = len_;
    in_.ws.copy_in(fixed::kConsoleBuffer, out_.data(), len_);
    in_.ws.set_byte(static_cast<uint16_t>(fixed::kConsoleBuffer + len_), 0);
    return line_;
  }

 private:
  // Lists the element starting with byte c at p; returns the position after it.
  uint16_t element(uint16_t p, uint8_t c) {
    if (c == '"')
      quotes_ = !quotes_;
    else if (c == ':' && !quotes_)
      data_ = false;
    bool raw = quotes_ || data_ || rem_;
    // Inside strings, DATA and remarks every byte is a character: a constant code there is
    // not decoded, so listing never reads past the line's end.
    if (c < 0x80) {
      if (!raw && is_constant(c)) return constant(p, c);
      if (is_word_char(c)) {
        space_after_keyword();
        state_ = kWordChar;
      } else {
        state_ = kPlain;
      }
      put(c);
      return static_cast<uint16_t>(p + 1);
    }
    if (raw) {
      if (rem_ && c == tok::Apostrophe && ends_with(":REM")) {
        len_ -= 4;
        put('\'');
      } else {
        put(c);
      }
      return static_cast<uint16_t>(p + 1);
    }
    return token(p, c);
  }

  uint16_t constant(uint16_t p, uint8_t code) {
    space_after_keyword();
    state_ = kWordChar;
    uint16_t v = static_cast<uint16_t>(p + 1);
    switch (code) {
      case cst::Octal:
        put("&O" + digits_in_base(in_.ws.word(v), 8));
        break;
      case cst::Hex:
        put("&H" + digits_in_base(in_.ws.word(v), 16));
        break;
      case cst::LineNumber:
        put(digits_in_base(in_.ws.word(v), 10));
        break;
      case cst::LinePointer:  // the line number field of the record after the pointed-to byte
        put(digits_in_base(in_.ws.word(static_cast<uint16_t>(in_.ws.word(v) + 3)), 10));
        break;
      case cst::Byte:
        put(digits_in_base(in_.ws.byte(v), 10));
        break;
      case cst::Int:
        put(unsigned_free(Number::integer(static_cast<int16_t>(in_.ws.word(v)))));
        break;
      case cst::Single: {
        uint32_t bits = 0;
        for (int k = 3; k >= 0; --k) bits = (bits << 8) | in_.ws.byte(static_cast<uint16_t>(v + k));
        std::string s = unsigned_free(Number::single(Single{bits}));
        put(s.find_first_of(".ED") == std::string::npos ? s + "!" : s);
        break;
      }
      case cst::Double: {
        uint64_t bits = 0;
        for (int k = 7; k >= 0; --k) bits = (bits << 8) | in_.ws.byte(static_cast<uint16_t>(v + k));
        std::string s = unsigned_free(Number::dbl(Double{bits}));
        put(s.find_first_of("ED") == std::string::npos ? s + "#" : s);
        break;
      }
      default:
        put(digits_in_base(static_cast<uint16_t>(code - cst::Digit0), 10));
        break;
    }
    return static_cast<uint16_t>(v + constant_length(code));
  }

  uint16_t token(uint16_t p, uint8_t c) {
    uint8_t prefix = 0, code = c;
    p = static_cast<uint16_t>(p + 1);
    if (c >= kPrefixExtFunction) {
      prefix = c;
      code = in_.ws.byte(p);
      if (code == 0) return p;  // a prefix at the end of the line: nothing to list
      p = static_cast<uint16_t>(p + 1);
    }
    if (prefix == 0) {
      if (code == tok::Data) data_ = true;
      if (code == tok::Rem) rem_ = true;
      if (code == tok::Else && ends_with(":")) --len_;
      if (code == tok::While && in_.ws.byte(p) == tok::Plus) p = static_cast<uint16_t>(p + 1);
    }
    std::string_view text = token_text(prefix, code);
    if (text.empty()) return p;
    if (text.size() == 1) {  // an operator
      state_ = kPlain;
    } else if (prefix == 0 && (code == tok::Fn || code == tok::Usr)) {
      if (state_ != kPlain) put(' ');
      state_ = kPlain;
    } else {
      if (state_ != kPlain) put(' ');
      state_ = text.back() == '(' ? kPlain : kKeyword;
    }
    put(text);
    return p;
  }

  void space_after_keyword() {
    if (state_ == kKeyword) put(' ');
  }
  bool ends_with(std::string_view s) const {
    return len_ >= s.size() &&
           std::string_view(reinterpret_cast<const char*>(out_.data()) + len_ - s.size(),
                            s.size()) == s;
  }
  void put(uint8_t c) {
    if (len_ < kListedLineMax) out_[len_++] = c;
  }
  void put(std::string_view s) {
    for (char c : s) put(static_cast<uint8_t>(c));
  }

  Interp& in_;
  std::array<uint8_t, kListedLineMax> out_{};
  uint16_t len_ = 0;
  uint8_t state_ = kPlain;
  bool quotes_ = false, data_ = false, rem_ = false;
  DetokenizedLine line_;
};

}  // namespace

DetokenizedLine detokenize_line(Interp& in, uint16_t text) {
  return Detokenizer(in).run(text);
}

std::string listed_text(const Interp& in, const DetokenizedLine& line) {
  std::string s(line.length, '\0');
  in.ws.copy_out(s.data(), fixed::kConsoleBuffer, line.length);
  return s;
}

}  // namespace tarvic
