/*
 * Parses LOCK and UNLOCK through one routine, turns the record range into a byte offset and
 * length, and passes them to the host's file layer with a flag for the direction.
 */
#include "files/lock.h"

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/file_block.h"
#include "files/file_io.h"
#include "values/eval.h"

namespace tarvic {

namespace {

constexpr uint32_t kWholeFile = 0xFFFFFFFFu;

void lock_statement(Interp& in, bool unlock) {
  if ((in.DosVersionClass & 0xFFF0) == 0) raise_error(Err::AdvancedFeature);
  if (current_char(in) == '#') next_char(in);
  FileBlock f = open_file(in, eval_int(in));
  uint32_t first = 0, last = 0;
  bool range = false;
  if (current_char(in) == ',') {
    next_char(in);
    range = true;
    // The default start when TO comes first: "TO 5" means records 1 to 5, while a lone 5 means
    // just that record.
    first = 1;
    if (current_char(in) != tok::To) first = last = record_number_value(eval_expr(in));
    if (current_char(in) == tok::To) {
      next_char(in);
      last = record_number_value(eval_expr(in));
    }
    if (last < first) raise_error(Err::BadRecordNumber);
  }
  expect_statement_end(in);
  uint32_t offset = 0, length = kWholeFile;
  // In other modes a range is still parsed and checked, but the whole file is taken.
  if (range && f.mode() == kRandomMode) {
    const uint64_t len = f.record_length();
    // Worked in 64 bits so that overflow is seen: records 3 to 5 of 128 bytes give offset 256 and
    // length 384.
    uint64_t from = (uint64_t{first} - 1) * len, count = (uint64_t{last} - first + 1) * len;
    if (from > kWholeFile || count > kWholeFile) raise_error(Err::BadRecordNumber);
    offset = static_cast<uint32_t>(from);
    length = static_cast<uint32_t>(count);
  }
  if (in.machine.files.lock_range(f.handle(), offset, length, unlock) != 0)
    raise_error(Err::PermissionDenied);
}

}  // namespace

void stmt_lock(Interp& in) {
  lock_statement(in, false);
}

void stmt_unlock(Interp& in) {
  lock_statement(in, true);
}

}  // namespace tarvic
