// The slow paths of the character fetch (blanks and constants) and the line-number readers.
#include "core/text_reader.h"

#include <cstring>

#include "core/error.h"
#include "core/keywords.h"

namespace tarvic {

namespace {

// Loads the constant whose code is at p into Const and leaves TextPtr on its last byte. The
// value bytes are little-endian, as the host's.
void load_constant(Interp& in, uint16_t p, uint8_t code) {
  const uint8_t* v = in.ws.data() + p + 1;  // the machine's memory extends past the Workspace
  ConstHolder& k = in.Const;
  k.code = code;
  uint16_t len;
  if (code >= cst::Digit0 && code <= 0x1B) {
    len = 0;
    k.word = static_cast<uint16_t>(code - cst::Digit0);
  } else if (code == cst::Byte) {
    len = 1;
    k.word = v[0];
  } else if (code == cst::Single) {
    len = 4;
    k.type = ValueType::Single;
    k.value.type = ValueType::Single;
    std::memcpy(&k.value.s.bits, v, 4);
    k.word = 0;
  } else if (code == cst::Double) {
    len = 8;
    k.type = ValueType::Double;
    k.value.type = ValueType::Double;
    std::memcpy(&k.value.d.bits, v, 8);
    k.word = 0;
  } else {
    len = 2;
    k.word = static_cast<uint16_t>(v[0] | v[1] << 8);
  }
  if (len <= 2) {
    k.type = ValueType::Integer;
    k.value = Number::integer(static_cast<int16_t>(k.word));
  }
  k.after = static_cast<uint16_t>(p + 1 + len);
  in.TextPtr = static_cast<uint16_t>(k.after - 1);
}

}  // namespace

namespace detail {

uint8_t fetch_from(Interp& in, uint16_t p) {
  uint8_t c = in.ws.byte(p);
  if (is_constant(c)) {  // the common case here: a constant with no blank before it
    in.LastFetch = p;
    load_constant(in, p, c);
    return c;
  }
  // Bounded so that a workspace of nothing but blanks cannot hold the reader forever.
  for (uint32_t n = 0; is_blank(c) && n < 0x10000; ++n) c = in.ws.byte(++p);
  in.TextPtr = in.LastFetch = p;
  if (is_constant(c)) load_constant(in, p, c);
  return c;
}

}  // namespace detail

uint8_t expect_char(Interp& in, uint8_t c) {
  if (current_char(in) != c) raise_error(Err::Syntax);
  return next_char(in);
}

LineNumberRef read_line_number(Interp& in) {
  LineNumberRef ref;
  uint8_t c = current_char(in);
  if (c == cst::LineNumber || c == cst::LinePointer) {
    ref.value = in.Const.word;
    ref.pointer = c == cst::LinePointer;
    next_char(in);
    return ref;
  }
  uint32_t limit = line_number_limit(in);
  uint32_t v = 0;
  while (is_digit(c)) {
    uint32_t next = v * 10 + (c - '0');
    if (next > limit) {
      ref.overflow = true;
      break;
    }
    v = next;
    c = next_char(in);
  }
  ref.value = static_cast<uint16_t>(v);
  return ref;
}

LineNumberScan scan_line_number(const uint8_t* p, uint16_t limit) {
  LineNumberScan scan;
  uint32_t v = 0;
  size_t i = 0;
  while (is_digit(p[i])) {
    uint32_t next = v * 10 + (p[i] - '0');
    if (next > limit) {
      scan.overflow = true;
      break;
    }
    v = next;
    scan.length = ++i;
    while (is_blank(p[i])) ++i;
  }
  scan.value = static_cast<uint16_t>(v);
  return scan;
}

uint16_t find_line_end(const Workspace& ws, uint16_t text) {
  return walk_line(ws, text, [](uint16_t) {});
}

}  // namespace tarvic
