#include "files/memory_image.h"

#include <vector>

#include "core/error.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/program_files.h"
#include "platform/memory.h"
#include "values/eval.h"
#include "values/machine_access.h"
#include "values/variables.h"

namespace tarvic {

namespace {

void put_word(std::vector<uint8_t>& out, uint16_t w) {
  out.push_back(static_cast<uint8_t>(w));
  out.push_back(static_cast<uint8_t>(w >> 8));
}

uint16_t word_at(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The bytes from segment:offset on, as a block transfer takes them: linearly from there.
uint32_t linear(uint16_t segment, uint16_t offset, uint32_t i) {
  return platform::Memory::linear(segment, 0) + offset + i;
}

}  // namespace

void stmt_bsave(Interp& in) {
  FileSpec spec = read_program_file_name(in);
  expect_char(in, ',');
  uint16_t offset = eval_address(in);
  expect_char(in, ',');
  uint16_t length = eval_address(in);
  expect_statement_end(in);
  check_unprotected(in);
  std::vector<uint8_t> image;
  image.reserve(kMemoryImageHeader + length);
  image.push_back(kMemoryImageMark);
  put_word(image, in.DefSeg);
  put_word(image, offset);
  put_word(image, length);
  const platform::Memory& mem = in.machine.memory;
  for (uint32_t i = 0; i < length; ++i) image.push_back(mem.byte(linear(in.DefSeg, offset, i)));
  write_file_replacing(in, spec, image.data(), image.size());
}

void stmt_bload(Interp& in) {
  FileSpec spec = read_program_file_name(in);
  bool at_offset = false;
  uint16_t offset = 0;
  if (current_char(in) == ',') {
    next_char(in);
    offset = eval_address(in);
    at_offset = true;
  }
  expect_statement_end(in);
  check_unprotected(in);
  ProgramReader file(in, spec);
  uint8_t header[kMemoryImageHeader];
  // A file too short for its header is no memory image either.
  if (file.read_raw(header, sizeof header) != sizeof header || header[0] != kMemoryImageMark)
    raise_error(Err::BadFileMode);
  uint16_t segment = word_at(header + 1);
  if (at_offset)
    segment = in.DefSeg;
  else
    offset = word_at(header + 3);
  uint16_t length = word_at(header + 5);
  // A short file gives what it has, as a short DOS read does.
  std::vector<uint8_t> bytes(length);
  size_t got = file.read_raw(bytes.data(), bytes.size());
  platform::Memory& mem = in.machine.memory;
  for (size_t i = 0; i < got; ++i)
    mem.set_byte(linear(segment, offset, static_cast<uint32_t>(i)), bytes[i]);
  forget_variable_places(in);  // the bytes may land on variable entries or TypeTable
  note_program_change(in);     // or on the program
}

}  // namespace tarvic
