/*
 * Turns file numbers into blocks of the Workspace table, whose equal-sized entries are found by
 * multiplication. User numbers pass through one shared check, and its two public forms differ only
 * in the error for a number that is not open.
 */
#include "files/file_block.h"

#include "core/error.h"
#include "values/eval_functions.h"

namespace tarvic {

uint16_t file_block_size(const Interp& in) {
  return static_cast<uint16_t>(fixed::kFileBlockFixedSize + in.MaxRecordLength);
}

FileBlock file_block(Interp& in, uint8_t n) {
  return FileBlock(in, static_cast<uint16_t>(fixed::kFileBlocks + n * file_block_size(in)));
}

// The product is 32 bits wide, so a large table cannot wrap round and seem to fit below the
// program.
bool file_table_ready(const Interp& in) {
  return in.ProgramStart > fixed::kFileBlocks + uint32_t{in.FileBlockCount} * file_block_size(in);
}

// VARPTR(#n): a random file's record buffer, a sequential file's buffer.
uint16_t varptr_file(Interp& in, int16_t n) {
  FileBlock f = open_file(in, n);
  return f.mode() == kRandomMode ? f.record_buffer() : f.seq_buffer();
}

namespace {
FileBlock checked(Interp& in, int16_t n, Err closed) {
  if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
  // With FileBlockCount 4, numbers 1 to 3 pass. This comes before the mode is read, which needs a
  // real entry.
  if (n == 0 || n >= in.FileBlockCount || !file_table_ready(in)) raise_error(Err::BadFileNumber);
  FileBlock f = file_block(in, static_cast<uint8_t>(n));
  if (f.mode() == kFree) raise_error(closed);
  return f;
}
}  // namespace

FileBlock open_file(Interp& in, int16_t n) {
  return checked(in, n, Err::BadFileNumber);
}

FileBlock open_file_or_54(Interp& in, int16_t n) {
  return checked(in, n, Err::BadFileMode);
}

}  // namespace tarvic
