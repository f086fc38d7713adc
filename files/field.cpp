/*
 * Lays string variables over a random file's record buffer and fills strings without moving them.
 * FIELD writes descriptors that point into the buffer, so a later LSET or RSET, writing through
 * such a descriptor, changes the record itself. Both assignments share one routine and differ only
 * in where the copied characters land.
 */
#include "files/field.h"

#include <algorithm>
#include <cstring>

#include "core/error.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/file_block.h"
#include "files/open_close.h"
#include "values/eval.h"
#include "values/strings.h"
#include "values/variables.h"

namespace tarvic {

namespace {

uint8_t upper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 0x20) : c;
}

// AS, matched letter by letter.
void expect_as(Interp& in) {
  current_char(in);
  uint16_t p = in.TextPtr;
  if (upper(in.ws.byte(p)) != 'A' || upper(in.ws.byte(static_cast<uint16_t>(p + 1))) != 'S')
    raise_error(Err::Syntax);
  in.Const.code = 0;
  // Left on the S, so that next_char steps past it.
  in.TextPtr = static_cast<uint16_t>(p + 1);
  next_char(in);
}

VarRef string_var(Interp& in) {
  VarRef v = find_var(in);
  if (v.type != ValueType::String) raise_error(Err::TypeMismatch);
  return v;
}

// LSET (left) and RSET: the source's first characters into the destination's own bytes.
void set_in_place(Interp& in, bool left) {
  VarRef var = string_var(in);
  Value v = eval_expect_eq(in);
  uint16_t src_desc = require_string(v);
  StringDesc dest = read_desc(in, var.addr);
  if (dest.len != 0) {
    // Characters in the program text are the program's own: the variable gets new ones.
    if (dest.addr >= in.ProgramStart && dest.addr < in.SimpleVarStart) {
      uint16_t fresh = string_alloc(in, dest.len);
      dest = StringDesc{dest.len, fresh};
      write_desc(in, var.addr, dest);
    }
    // Read after the allocation above: an address taken earlier would be stale if allocating moved
    // strings.
    StringDesc src = string_at(in, src_desc);
    uint8_t copy[256];
    uint8_t n = std::min(dest.len, src.len);
    // Copied out before the blanks go in, since source and destination may be the same bytes, as
    // in LSET A$ = A$.
    in.ws.copy_out(copy, src.addr, n);
    // RSET of 3 characters into 5 starts at offset 2, after two blanks.
    uint16_t at = left ? dest.addr : static_cast<uint16_t>(dest.addr + dest.len - n);
    in.ws.fill(dest.addr, ' ', dest.len);
    in.ws.copy_in(at, copy, n);
  }
  string_free_temp(in, src_desc);
}

}  // namespace

void stmt_field(Interp& in) {
  if (current_char(in) == '#') next_char(in);
  FileBlock f = open_file(in, eval_int(in));
  if (f.mode() != kRandomMode) raise_error(Err::BadFileMode);
  uint32_t offset = 0;
  while (current_char(in) == ',') {
    next_char(in);
    uint8_t width = eval_byte(in);
    expect_as(in);
    VarRef var = string_var(in);
    // Offsets restart at 0 with each FIELD, so several statements can divide one buffer
    // differently.
    if (offset + width > f.record_length()) raise_error(Err::FieldOverflow);
    write_desc(in, var.addr, StringDesc{width, static_cast<uint16_t>(f.record_buffer() + offset)});
    offset += width;
  }
  expect_statement_end(in);
}

void stmt_lset(Interp& in) {
  set_in_place(in, true);
}

void stmt_rset(Interp& in) {
  set_in_place(in, false);
}

}  // namespace tarvic
