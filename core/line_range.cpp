/*
 * Reads the line numbers that commands take and turns them into a LineRange. The readers hand over
 * through the current character: read_line_range looks at it to see whether a number, a minus or
 * the end comes next. "-" alone spans 0 to 65530.
 */
#include "core/line_range.h"

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/program_store.h"
#include "core/text_reader.h"

namespace tarvic {

namespace {
bool ends_range(uint8_t c) {
  return is_statement_end(c) || c == ',';
}
}  // namespace

uint16_t read_line_number_only(Interp& in) {
  LineNumberRef ref = read_line_number(in);
  // The line number field lies three bytes after the byte a pointer holds.
  if (ref.pointer) return in.ws.word(static_cast<uint16_t>(ref.value + 3));
  return ref.value;
}

uint16_t read_line_or_dot(Interp& in) {
  if (current_char(in) != '.') return read_line_number_only(in);
  next_char(in);
  return in.DotLine;
}

LineRange read_line_range(Interp& in) {
  LineRange r;
  uint8_t c = current_char(in);
  if (!ends_range(c)) {
    if (c != tok::Minus) {
      r.first = r.last = read_line_or_dot(in);
      c = current_char(in);
    }
    if (c == tok::Minus) {
      c = next_char(in);
      r.last = ends_range(c) ? kBeyondLastLine : read_line_or_dot(in);
    }
    if (!ends_range(current_char(in))) raise_error(Err::Syntax);
  }
  r.rec = find_line(in, r.first).rec;
  return r;
}

}  // namespace tarvic
