/*
 * Parses GET and PUT: graphics forms go to the graphics code, while file forms share one parser
 * that ends in the device's random_io.
 */
#include "files/random_io.h"

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/device_table.h"
#include "files/file_io.h"
#include "graphics/block_transfer.h"
#include "values/eval.h"

namespace tarvic {

namespace {

// GET [#]n [, record] and PUT. The graphics forms, which go on with "(", STEP or "@", are the
// graphics statements'.
void record_io(Interp& in, bool put) {
  uint8_t c = current_char(in);
  // Refused before eval_int could take "(" as the start of a file number.
  if (c == '(' || c == tok::Step || c == '@') raise_error(Err::Syntax);
  if (c == '#') next_char(in);
  FileBlock f = open_file_or_54(in, eval_int(in));
  // Tells the device that no record was given, since record is then just 0.
  bool has_record = false;
  uint32_t record = 0;
  if (current_char(in) == ',') {
    next_char(in);
    record = record_number_value(eval_expr(in));
    has_record = true;
  }
  // Checked before the transfer, so trailing text fails with no record moved.
  expect_statement_end(in);
  device_ops(f.device()).random_io(f, put, has_record, record);
}

}  // namespace

void stmt_get(Interp& in) {
  if (graphics::is_graphics_block(in)) return graphics::graphics_get(in);
  record_io(in, false);
}

void stmt_put(Interp& in) {
  if (graphics::is_graphics_block(in)) return graphics::graphics_put(in);
  record_io(in, true);
}

}  // namespace tarvic
