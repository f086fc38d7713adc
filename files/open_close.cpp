#include "files/open_close.h"

#include <string>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/device_table.h"
#include "files/file_names.h"
#include "values/eval.h"

namespace tarvic {

namespace {

bool dos3(const Interp& in) {
  return (in.DosVersionClass & 0xFFF0) != 0;
}

uint8_t upper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 0x20) : c;
}

// A keyword that is not a token (OUTPUT, APPEND, RANDOM, ACCESS, SHARED, AS), matched letter
// by letter from the current character; on a match TextPtr moves past it.
bool match_word(Interp& in, const char* word) {
  current_char(in);
  uint16_t p = in.TextPtr;
  for (const char* w = word; *w; ++w, ++p)
    if (upper(in.ws.byte(p)) != static_cast<uint8_t>(*w)) return false;
  in.Const.code = 0;
  in.TextPtr = static_cast<uint16_t>(p - 1);
  next_char(in);
  return true;
}

// LEN is a function token: 0xFF then its code.
bool at_len(Interp& in) {
  return current_char(in) == kPrefixFunction &&
         in.ws.byte(static_cast<uint16_t>(in.TextPtr + 1)) == tok::fn::Len;
}

std::string eval_text(Interp& in) {
  uint16_t desc = eval_string(in);
  StringDesc s = string_at(in, desc);
  std::string text(reinterpret_cast<const char*>(in.ws.data() + s.addr), s.len);
  string_free_temp(in, desc);
  return text;
}

// [#]n
int16_t file_number(Interp& in) {
  if (current_char(in) == '#') next_char(in);
  return eval_int(in);
}

uint16_t record_length(Interp& in) {
  int16_t n = eval_int(in);
  if (n <= 0) raise_error(Err::IllegalFunctionCall);
  return static_cast<uint16_t>(n);
}

// READ, WRITE or READ WRITE, c being the first of them: bit 0 for reading, bit 1 for writing.
uint8_t read_write_words(Interp& in, uint8_t c) {
  if (c == tok::Write) {
    next_char(in);
    return 2;
  }
  if (c != tok::Read) raise_error(Err::Syntax);
  if (next_char(in) == tok::Write) {
    next_char(in);
    return 3;
  }
  return 1;
}

// READ, WRITE or READ WRITE after ACCESS: 0, 1, 2.
int8_t access_clause(Interp& in) {
  return static_cast<int8_t>(read_write_words(in, current_char(in)) - 1);
}

// SHARED, LOCK READ, LOCK WRITE, LOCK READ WRITE: 4, 3, 2, 1; 0 when none is there.
uint8_t lock_clause(Interp& in) {
  if (match_word(in, "SHARED")) return 4;
  if (current_char(in) != kPrefixExtStatement ||
      in.ws.byte(static_cast<uint16_t>(in.TextPtr + 1)) != tok::xstmt::Lock)
    return 0;
  ++in.TextPtr;
  return static_cast<uint8_t>(4 - read_write_words(in, next_char(in)));
}

uint8_t short_mode(const std::string& mode) {
  switch (mode.empty() ? 0 : upper(static_cast<uint8_t>(mode[0]))) {
    case 'O':
      return kOutputMode;
    case 'I':
      return kInputMode;
    case 'A':
      return kAppendMode;
    case 'R':
      return kRandomMode;
    default:
      raise_error(Err::BadFileMode);
  }
}

// OPEN file$ [FOR mode] [ACCESS access] [lock] AS [#]n [LEN = reclen], after the file name.
int16_t long_form(Interp& in, OpenRequest& r) {
  r.long_form = true;
  if (current_char(in) == tok::For) {
    next_char(in);
    if (current_char(in) == tok::Input) {
      next_char(in);
      r.mode = kInputMode;
    } else if (match_word(in, "OUTPUT")) {
      r.mode = kOutputMode;
    } else if (match_word(in, "APPEND")) {
      r.mode = kAppendMode;
    } else if (match_word(in, "RANDOM")) {
      r.mode = kRandomMode;
    } else {
      raise_error(Err::Syntax);
    }
  }
  bool access = match_word(in, "ACCESS");
  if (access) {
    if (!dos3(in)) raise_error(Err::AdvancedFeature);
    r.access = access_clause(in);
  }
  r.lock = lock_clause(in);
  if (r.lock != 0 && !dos3(in)) raise_error(Err::AdvancedFeature);
  if (!match_word(in, "AS")) raise_error(Err::Syntax);
  int16_t n = file_number(in);
  if (at_len(in)) {
    ++in.TextPtr;
    next_char(in);
    expect_char(in, tok::Equal);
    r.record_length = record_length(in);
  }
  expect_statement_end(in);
  if (r.access >= 0) {
    bool ok = r.mode == kInputMode    ? r.access == 0
              : r.mode == kOutputMode ? r.access == 1
              : r.mode == kAppendMode ? r.access != 0
                                      : true;
    if (!ok) raise_error(Err::Syntax);
  }
  return n;
}

// OPEN mode$, [#]n, file$ [, reclen], after the mode.
int16_t short_form(Interp& in, OpenRequest& r, const std::string& mode, std::string& name) {
  r.mode = short_mode(mode);
  expect_char(in, ',');
  int16_t n = file_number(in);
  expect_char(in, ',');
  name = eval_text(in);
  if (current_char(in) == ',') {
    next_char(in);
    r.record_length = record_length(in);
  }
  expect_statement_end(in);
  return n;
}

void close_entry(Interp& in, uint8_t n) {
  FileBlock f = file_block(in, n);
  if (f.mode() == kFree) return;
  if (n == 0 && in.CurrentLine == kDirectLine) printer_release(in);
  device_ops(f.device()).close(f);
  f.set_mode(kFree);
}

}  // namespace

void stmt_open(Interp& in) {
  OpenRequest r;
  std::string first = eval_text(in);
  std::string name;
  int16_t n;
  if (current_char(in) == ',') {
    n = short_form(in, r, first, name);
  } else {
    name = first;
    n = long_form(in, r);
  }
  if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
  if (n == 0 || n >= in.FileBlockCount || !file_table_ready(in)) raise_error(Err::BadFileNumber);
  FileBlock f = file_block(in, static_cast<uint8_t>(n));
  if (f.mode() != kFree) raise_error(Err::FileAlreadyOpen);
  if (r.record_length > in.MaxRecordLength) raise_error(Err::IllegalFunctionCall);
  r.spec = parse_file_spec(name, SpecUse::Open);
  // The entry is claimed now: a failing open leaves it to end_io_statement to free.
  f.set_byte(fb::kNumber, static_cast<uint8_t>(n));
  f.set_byte(fb::kDeviceCode, r.spec.device);
  in.OpeningFile = n;
  device_ops(r.spec.device).open(f, r);
  in.OpeningFile = -1;
}

void open_file_zero(Interp& in, uint8_t mode) {
  OpenRequest r;
  r.mode = mode;
  std::string name = eval_text(in);
  if (!file_table_ready(in)) raise_error(Err::BadFileNumber);
  close_file(in, 0);
  r.spec = parse_file_spec(name, SpecUse::Open);
  FileBlock f = file_block(in, 0);
  f.set_byte(fb::kNumber, 0);
  f.set_byte(fb::kDeviceCode, r.spec.device);
  in.OpeningFile = 0;
  device_ops(r.spec.device).open(f, r);
  in.OpeningFile = -1;
}

void stmt_close(Interp& in) {
  if (is_statement_end(current_char(in))) {
    close_all_files(in);
    return;
  }
  for (;;) {
    int16_t n = file_number(in);
    if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
    if (n < in.FileBlockCount) close_file(in, static_cast<uint8_t>(n));
    if (current_char(in) != ',') break;
    next_char(in);
  }
  expect_statement_end(in);
}

void stmt_reset(Interp& in) {
  expect_statement_end(in);
  close_all_files(in);
  in.machine.files.disk_reset();
  in.machine.files.select_drive(in.machine.files.current_drive());
}

void close_file(Interp& in, uint8_t n) {
  close_entry(in, n);
}

void close_file_quietly(Interp& in, uint8_t n) {
  try {
    close_entry(in, n);
  } catch (const BasicError&) {
    file_block(in, n).set_mode(kFree);
  }
}

namespace {
// The lowest entry the close-all loop reaches: a program being read keeps the internal channel.
int lowest_closed(const Interp& in) {
  return in.LoadInProgress ? 1 : 0;
}
}  // namespace

void close_all_files(Interp& in) {
  if (!file_table_ready(in)) return;
  // Every entry is closed even when one of them fails; the first failure is reported.
  int first_error = 0;
  for (int n = in.FileBlockCount - 1; n >= lowest_closed(in); --n) {
    try {
      close_entry(in, static_cast<uint8_t>(n));
    } catch (const BasicError& e) {
      file_block(in, static_cast<uint8_t>(n)).set_mode(kFree);
      if (first_error == 0) first_error = e.number;
    }
  }
  if (first_error) raise_error(static_cast<uint8_t>(first_error));
}

void close_all_files_quietly(Interp& in) {
  if (!file_table_ready(in)) return;
  for (int n = in.FileBlockCount - 1; n >= lowest_closed(in); --n)
    close_file_quietly(in, static_cast<uint8_t>(n));
}

}  // namespace tarvic
