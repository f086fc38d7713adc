// Disk files: the DeviceOps of a file on a drive. Sequential files move their bytes through
// the 128-byte buffer of the FileBlock, random files through its record buffer; end of text is
// the end of the data or a Ctrl-Z, and every sequential file written ends with one Ctrl-Z.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/error.h"
#include "core/interp.h"
#include "files/channel.h"
#include "files/device_table.h"
#include "files/dos_errors.h"
#include "files/open_close.h"
#include "platform/dos_files.h"

namespace tarvic {

namespace {

namespace dos = platform::dos_error;
constexpr uint8_t kCtrlZ = 26;
constexpr uint16_t kSeq = fb::kSeqBufferSize;

platform::DosFiles& files(FileBlock& f) {
  return f.interp().machine.files;
}
uint8_t* ws_ptr(FileBlock& f, uint16_t at) {
  return f.interp().ws.data() + at;
}

void seek_to(FileBlock& f, uint32_t pos) {
  uint32_t got = 0;
  if (uint16_t e =
          files(f).seek(f.handle(), static_cast<int32_t>(pos), platform::SeekFrom::Start, got))
    raise_file_error(f.interp(), e);
}

// A write the disk could not take whole: the file is closed, its entry freed, and the bytes
// still in the buffer are lost.
[[noreturn]] void short_write(FileBlock& f) {
  bool device = f.is_char_device();
  files(f).close(f.handle());
  f.set_mode(kFree);
  raise_error(device ? Err::DeviceIoError : Err::DiskFull);
}

void write_exact(FileBlock& f, uint16_t from, uint16_t n) {
  uint16_t done = 0;
  if (uint16_t e = files(f).write(f.handle(), ws_ptr(f, from), n, done))
    raise_file_error(f.interp(), e);
  if (done < n) short_write(f);
}

// The sequential buffer's waiting bytes to the file.
void flush_output(FileBlock& f) {
  uint16_t n = f.word(fb::kBufferPos);
  if (n == 0) return;
  write_exact(f, f.seq_buffer(), n);
  f.set_word(fb::kTransferCount, static_cast<uint16_t>(f.word(fb::kTransferCount) + 1));
  f.set_word(fb::kBufferPos, 0);
  f.set_byte(fb::kDataState, 0);
}

// The next 128 bytes of an input file; false at the end of the data. A read that meets a range
// another program has locked leaves the buffer empty when `first` (the read at OPEN).
bool fill_input(FileBlock& f, bool first = false) {
  uint16_t count = f.word(fb::kTransferCount);
  if (count > 0 && f.word(fb::kBytesInBuffer) < kSeq) return false;  // the last fill was short
  Interp& in = f.interp();
  in.ws.fill(f.seq_buffer(), 0, kSeq);
  uint16_t got = 0;
  if (uint16_t e = files(f).read(f.handle(), ws_ptr(f, f.seq_buffer()), kSeq, got)) {
    if (first && files(f).extended_error().code == dos::kLockViolation) return false;
    raise_file_error(in, e);
  }
  f.set_word(fb::kTransferCount, static_cast<uint16_t>(count + 1));
  f.set_word(fb::kBytesInBuffer, got);
  f.set_word(fb::kBufferPos, 0);
  return got > 0;
}

bool text_end_byte(FileBlock& f, uint8_t c) {
  return c == kCtrlZ && !f.is_char_device() && !f.byte(fb::kRawTransfer);
}

// ---- The operations ---------------------------------------------------------------------

bool disk_eof(FileBlock& f) {
  switch (f.mode()) {
    case kRandomMode:
      return f.byte(fb::kShortRecord) != 0;
    case kInputMode:
      break;
    default:
      dev_bad_mode(f);
  }
  if (f.has_flag(kFlagPushedBack)) return false;
  if (f.byte(fb::kDataState) == 0) return true;
  if (f.word(fb::kBufferPos) >= f.word(fb::kBytesInBuffer) && !fill_input(f)) {
    f.set_byte(fb::kDataState, 0);
    return true;
  }
  return text_end_byte(
      f, f.interp().ws.byte(static_cast<uint16_t>(f.seq_buffer() + f.word(fb::kBufferPos))));
}

uint32_t disk_loc(FileBlock& f) {
  return f.mode() == kRandomMode ? f.word(fb::kCurrentRecord) : f.word(fb::kTransferCount);
}

uint32_t disk_lof(FileBlock& f) {
  return f.is_char_device() ? 1 : f.dword(fb::kFileSize);
}

void disk_close(FileBlock& f) {
  bool full = false;
  if (f.mode() == kOutputMode && !f.is_char_device()) {
    // The Ctrl-Z that ends every text file, then the buffer; a short write still closes it.
    Interp& in = f.interp();
    uint16_t pos = f.word(fb::kBufferPos);
    in.ws.set_byte(static_cast<uint16_t>(f.seq_buffer() + pos), kCtrlZ);
    f.set_word(fb::kBufferPos, static_cast<uint16_t>(pos + 1));
    uint16_t done = 0;
    uint16_t n = static_cast<uint16_t>(pos + 1);
    uint16_t e = files(f).write(f.handle(), ws_ptr(f, f.seq_buffer()), n, done);
    f.set_word(fb::kBufferPos, 0);
    if (e != 0) {
      files(f).close(f.handle());
      f.set_mode(kFree);
      raise_file_error(in, e);
    }
    full = done < n;
  }
  files(f).close(f.handle());
  f.set_mode(kFree);
  if (full) raise_error(Err::DiskFull);
}

void disk_set_width(FileBlock&, uint8_t) {
  raise_error(Err::IllegalFunctionCall);
}

void disk_random_io(FileBlock& f, bool put, bool has_record, uint32_t record) {
  if (f.mode() != kRandomMode) dev_bad_mode(f);
  if (!has_record) record = f.record_number() + 1;
  if (record == 0) raise_error(Err::BadRecordNumber);  // past the last record number
  const uint16_t len = f.record_length();
  uint64_t pos = uint64_t{record - 1} * len;
  if (pos > 0xFFFFFFFFu) raise_error(Err::BadRecordNumber);
  f.set_record_number(record);
  f.set_word(fb::kCurrentRecord, static_cast<uint16_t>(record));
  f.set_word(fb::kFieldCount, 0);
  f.set_word(fb::kBufferPos, 0);
  f.set_byte(fb::kDataState, 0x80);
  seek_to(f, static_cast<uint32_t>(pos));
  if (put) {
    write_exact(f, f.record_buffer(), len);
    uint64_t end = pos + len;
    if (end > f.dword(fb::kFileSize)) f.set_dword(fb::kFileSize, static_cast<uint32_t>(end));
    return;
  }
  f.interp().ws.fill(f.record_buffer(), 0, len);
  uint16_t got = 0;
  if (uint16_t e = files(f).read(f.handle(), ws_ptr(f, f.record_buffer()), len, got))
    raise_file_error(f.interp(), e);
  f.set_byte(fb::kShortRecord, got < len ? 1 : 0);
}

bool disk_read_char(FileBlock& f, uint8_t& c) {
  Interp& in = f.interp();
  if (f.mode() == kRandomMode) {
    uint16_t pos = f.word(fb::kBufferPos);
    if (pos >= f.record_length()) raise_error(Err::FieldOverflow);
    c = in.ws.byte(static_cast<uint16_t>(f.record_buffer() + pos));
    f.set_word(fb::kBufferPos, static_cast<uint16_t>(pos + 1));
    return true;
  }
  if (f.byte(fb::kDataState) == 0) return false;
  uint16_t pos = f.word(fb::kBufferPos);
  if (pos >= f.word(fb::kBytesInBuffer)) {
    if (!fill_input(f)) {
      f.set_byte(fb::kDataState, 0);
      return false;
    }
    pos = 0;
  }
  c = in.ws.byte(static_cast<uint16_t>(f.seq_buffer() + pos));
  f.set_word(fb::kBufferPos, static_cast<uint16_t>(pos + 1));
  f.set_dword(fb::kFilePos, f.dword(fb::kFilePos) + 1);
  if (text_end_byte(f, c)) {
    f.set_byte(fb::kDataState, 0);
    return false;
  }
  return true;
}

void store_sequential(FileBlock& f, uint8_t c) {
  uint16_t pos = f.word(fb::kBufferPos);
  f.interp().ws.set_byte(static_cast<uint16_t>(f.seq_buffer() + pos), c);
  f.set_word(fb::kBufferPos, static_cast<uint16_t>(pos + 1));
  f.set_byte(fb::kDataState, static_cast<uint8_t>(pos + 1));
  uint32_t at = f.dword(fb::kFilePos) + 1;
  f.set_dword(fb::kFilePos, at);
  if (at > f.dword(fb::kFileSize)) f.set_dword(fb::kFileSize, at);
  if (pos + 1 == kSeq) flush_output(f);
  uint8_t column = f.byte(fb::kColumn);
  if (c == '\r')
    column = 0;
  else if (c >= ' ')
    ++column;
  f.set_byte(fb::kColumn, column);
}

void disk_write_char(FileBlock& f, uint8_t c) {
  switch (f.mode()) {
    case kInputMode:
      return;
    case kRandomMode: {
      uint16_t pos = f.word(fb::kBufferPos);
      if (pos >= f.record_length()) raise_error(Err::FieldOverflow);
      f.interp().ws.set_byte(static_cast<uint16_t>(f.record_buffer() + pos), c);
      f.set_word(fb::kBufferPos, static_cast<uint16_t>(pos + 1));
      f.set_word(fb::kFieldCount, static_cast<uint16_t>(f.word(fb::kFieldCount) + 1));
      return;
    }
    default:
      break;
  }
  uint8_t width = f.byte(fb::kWidth);
  if (c >= ' ' && width != kUnlimitedWidth && f.byte(fb::kColumn) >= width) {
    store_sequential(f, '\r');
    store_sequential(f, '\n');
  }
  store_sequential(f, c);
}

}  // namespace

void disk_write_chars(FileBlock& f, const uint8_t* p, size_t n) {
  if (n == 0) return;
  if (f.mode() == kRandomMode || f.mode() == kInputMode || f.at() > 0x10000u - fb::kRecordBuffer) {
    for (size_t i = 0; i < n; ++i) disk_write_char(f, p[i]);
    return;
  }
  // store_sequential's steps with the fields held in locals: they are written back before every
  // flush (which reads them, and which may fail) and at the end, as the byte-by-byte path leaves
  // them. The entry's fields are read and written straight at its bytes.
  uint8_t* const e = f.interp().ws.data() + f.at();
  auto get16 = [e](uint16_t off) {
    uint16_t v;
    std::memcpy(&v, e + off, 2);
    return v;
  };
  auto get32 = [e](uint16_t off) {
    uint32_t v;
    std::memcpy(&v, e + off, 4);
    return v;
  };
  uint8_t* const buffer = e + fb::kSeqBuffer;
  const uint8_t width = e[fb::kWidth];
  uint16_t pos = get16(fb::kBufferPos);
  uint32_t at = get32(fb::kFilePos), size = get32(fb::kFileSize);
  uint8_t column = e[fb::kColumn];
  auto save = [&](uint8_t column_now) {
    std::memcpy(e + fb::kBufferPos, &pos, 2);
    e[fb::kDataState] = static_cast<uint8_t>(pos);
    std::memcpy(e + fb::kFilePos, &at, 4);
    std::memcpy(e + fb::kFileSize, &size, 4);
    e[fb::kColumn] = column_now;
  };
  auto store = [&](uint8_t c) __attribute__((always_inline)) {
    buffer[pos++] = c;
    if (++at > size) size = at;
    if (pos == kSeq) {
      save(column);
      flush_output(f);
      pos = 0;
    }
    if (c == '\r')
      column = 0;
    else if (c >= ' ')
      ++column;
  };
  if (width == kUnlimitedWidth && pos < kSeq && at <= UINT32_MAX - n) {
    // No line wraps: the text goes in runs up to the buffer's end.
    for (size_t i = 0; i < n;) {
      const size_t run = std::min<size_t>(n - i, kSeq - pos);
      uint8_t before = column;  // the column before the run's last byte
      for (size_t k = 0; k < run; ++k) {
        const uint8_t c = p[i + k];  // read as it is stored: the bytes may be in this buffer
        buffer[pos + k] = c;
        before = column;
        column = c == '\r' ? 0 : c >= ' ' ? static_cast<uint8_t>(column + 1) : column;
      }
      i += run;
      pos = static_cast<uint16_t>(pos + run);
      at += static_cast<uint32_t>(run);
      if (at > size) size = at;
      if (pos == kSeq) {
        save(before);  // the column as store_sequential leaves it when a flush fails
        flush_output(f);
        pos = 0;
      }
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t c = p[i];
      if (c >= ' ' && width != kUnlimitedWidth && column >= width) {
        store('\r');
        store('\n');
      }
      store(c);
    }
  }
  save(column);
}

namespace {

uint8_t disk_column(FileBlock& f) {
  return f.byte(fb::kColumn);
}

uint8_t disk_width(FileBlock& f) {
  return f.byte(fb::kWidth);
}

void disk_read_block(FileBlock& f, uint16_t to, uint16_t n) {
  seek_to(f, f.dword(fb::kFilePos));
  uint16_t got = 0;
  if (uint16_t e = files(f).read(f.handle(), ws_ptr(f, to), n, got))
    raise_file_error(f.interp(), e);
  f.set_dword(fb::kFilePos, f.dword(fb::kFilePos) + got);
  if (got < n) raise_error(Err::InputPastEnd);
}

void disk_write_block(FileBlock& f, uint16_t from, uint16_t n) {
  flush_output(f);
  write_exact(f, from, n);
  uint32_t at = f.dword(fb::kFilePos) + n;
  f.set_dword(fb::kFilePos, at);
  if (at > f.dword(fb::kFileSize)) f.set_dword(fb::kFileSize, at);
}

void disk_newline(FileBlock& f) {
  static constexpr uint8_t kCrLf[] = {'\r', '\n'};
  disk_write_chars(f, kCrLf, 2);
}

}  // namespace

const DeviceOps kDiskOps = {disk_eof,        disk_loc,        disk_lof,         disk_close,
                            disk_set_width,  disk_random_io,  disk_open,        disk_read_char,
                            disk_write_char, disk_column,     disk_width,       dev_nothing,
                            dev_nothing,     disk_read_block, disk_write_block, disk_newline};

}  // namespace tarvic
