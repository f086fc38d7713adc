// Shared argument positions of the graphics statements.
#include "graphics/statement_args.h"

#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "values/eval.h"

namespace tarvic::graphics {

bool at_statement_end(Interp& in) {
  uint8_t c = current_char(in);
  return is_statement_end(c) || c == tok::Else;
}

// The comma is only looked at, not consumed, so the caller's next_position can step over it: in
// ",,B" the colour is empty and the second comma opens the next position.
uint8_t optional_colour(Interp& in, uint8_t fallback) {
  if (current_char(in) == ',' || at_statement_end(in)) return fallback;
  return eval_byte(in);
}

bool next_position(Interp& in) {
  if (current_char(in) != ',') return false;
  next_char(in);
  return true;
}

}  // namespace tarvic::graphics
