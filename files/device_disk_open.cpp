// OPEN of a disk file: the already-open test, the DOS open mode, create-if-missing, the retry
// with less access, the truncation of an output file, the end of an append file's text and the
// first buffer of an input file.
#include "core/error.h"
#include "core/interp.h"
#include "files/channel.h"
#include "files/device_table.h"
#include "files/dos_errors.h"
#include "platform/dos_files.h"

namespace tarvic {

namespace {

namespace dos = platform::dos_error;
constexpr uint16_t kDefaultRecordLength = 128;

platform::DosFiles& files(FileBlock& f) {
  return f.interp().machine.files;
}

bool dos3(const Interp& in) {
  return (in.DosVersionClass & 0xFFF0) != 0;
}

// The drive number (1 = A) of a disk file.
uint8_t disk_drive(Interp& in, const FileSpec& spec) {
  return spec.device != device::kDisk ? spec.device
                                      : static_cast<uint8_t>(in.machine.files.current_drive() + 1);
}

// The access part of the DOS open mode byte.
uint8_t access_part(const Interp& in, const OpenRequest& r) {
  switch (r.mode) {
    case kInputMode:
      return platform::dos_open::kRead;
    case kOutputMode:
      return in.WriteOpenMode;
    case kAppendMode:
      return r.access == 1 ? in.WriteOpenMode : in.ReadWriteOpenMode;
    default:
      return r.access >= 0 ? static_cast<uint8_t>(r.access) : in.ReadWriteOpenMode;
  }
}

// The open itself: create-if-missing, and the retries with less access. Returns the handle;
// `created` tells an append that the file did not exist; `write_only` that the handle ended
// with access write.
uint16_t open_handle(FileBlock& f, const OpenRequest& r, bool& created, bool& write_only) {
  Interp& in = f.interp();
  const std::string& path = r.spec.path;
  uint8_t mode = static_cast<uint8_t>(r.lock * 16 + access_part(in, r));
  uint16_t h = 0;
  uint16_t e = files(f).open(path, mode, h);
  if (e == dos::kFileNotFound && r.mode != kInputMode) {
    // Made only if still missing: another program may have made it since the open looked (and
    // be writing to it), and emptying it would lose what it wrote.
    uint16_t made = 0;
    uint16_t c = files(f).create_new(path, 0, made);
    if (c == 0) {
      files(f).close(made);
    } else if (c != dos::kFileExists) {
      raise_file_error(in, c);
    }
    created = true;
    e = files(f).open(path, mode, h);
  }
  while (e == dos::kAccessDenied && dos3(in) && r.access < 0) {
    uint8_t access = mode & 7;
    if (access == platform::dos_open::kRead) break;
    if (access == platform::dos_open::kWrite && r.mode == kAppendMode) break;
    uint8_t less = access == platform::dos_open::kReadWrite ? platform::dos_open::kWrite
                                                            : platform::dos_open::kRead;
    mode = static_cast<uint8_t>((mode & ~7) | less);
    e = files(f).open(path, mode, h);
  }
  if (e != 0) raise_file_error(in, e);
  write_only = (mode & 7) == platform::dos_open::kWrite;
  return h;
}

// The handle is closed again when the open fails after DOS gave it.
class HandleGuard {
 public:
  explicit HandleGuard(FileBlock& f) : f_(f) {}
  ~HandleGuard() {
    if (!kept_) files(f_).close(f_.handle());
  }
  void keep() { kept_ = true; }

 private:
  FileBlock& f_;
  bool kept_ = false;
};

void truncate(FileBlock& f) {
  uint32_t pos = 0;
  uint16_t done = 0;
  uint16_t e = files(f).seek(f.handle(), 0, platform::SeekFrom::Start, pos);
  if (e == 0) e = files(f).write(f.handle(), nullptr, 0, done);
  if (e == 0) return;
  if (files(f).extended_error().code == dos::kLockViolation) {
    f.set_word(fb::kRecordLow, 1);  // kept untruncated: another program holds a lock on it
    return;
  }
  raise_file_error(f.interp(), e);
}

void seek_handle(FileBlock& f, uint32_t to) {
  uint32_t pos = 0;
  if (uint16_t e =
          files(f).seek(f.handle(), static_cast<int32_t>(to), platform::SeekFrom::Start, pos))
    raise_file_error(f.interp(), e);
}

// A host text file: the first buffer holds line feeds and not one carriage return.
bool lf_lines(FileBlock& f) {
  const uint8_t* p = f.interp().ws.data() + f.seq_buffer();
  bool lf = false;
  for (uint16_t i = 0; i < f.word(fb::kBytesInBuffer); ++i) {
    if (p[i] == '\r') return false;
    lf = lf || p[i] == '\n';
  }
  return lf;
}

}  // namespace

void disk_check_not_open(FileBlock& f, const FileSpec& spec) {
  Interp& in = f.interp();
  const uint8_t drive = disk_drive(in, spec);
  for (uint8_t n = 0; n < in.FileBlockCount; ++n) {
    FileBlock other = file_block(in, n);
    if (other.at() == f.at() || other.mode() == kFree || !other.is_disk()) continue;
    if (other.byte(fb::kDrive) != drive) continue;
    bool same = true;
    for (uint16_t i = 0; i < 11; ++i)
      same = same &&
             other.byte(static_cast<uint16_t>(fb::kName + i)) == static_cast<uint8_t>(spec.name[i]);
    if (same) raise_error(Err::FileAlreadyOpen);
  }
}

void disk_open(FileBlock& f, const OpenRequest& r) {
  Interp& in = f.interp();
  const FileSpec& spec = r.spec;
  const uint8_t drive = disk_drive(in, spec);
  if (r.mode == kOutputMode || r.mode == kAppendMode) disk_check_not_open(f, spec);
  const bool random = r.mode == kRandomMode;
  uint16_t reclen =
      random ? (r.record_length ? r.record_length : kDefaultRecordLength) : kDefaultRecordLength;
  // The default is held to the start-up maximum as a given length is: the record buffer is no
  // longer than that, and a longer record would run over the next file block or the program.
  if (random && reclen > in.MaxRecordLength) raise_error(Err::IllegalFunctionCall);
  bool created = false, write_only = false;
  uint16_t h = open_handle(f, r, created, write_only);

  claim_file_block(f, f.number(), spec.device, r.mode, kUnlimitedWidth);
  f.set_word(fb::kHandle, h);
  HandleGuard guard(f);
  f.set_byte(fb::kDrive, drive);
  for (uint16_t i = 0; i < 11; ++i)
    f.set_byte(static_cast<uint16_t>(fb::kName + i), static_cast<uint8_t>(spec.name[i]));
  f.set_word(fb::kTransferSize, reclen);
  if (random) f.set_word(fb::kRecordLength, reclen);

  if (r.mode == kOutputMode) truncate(f);
  if (r.mode == kAppendMode && dos3(in) && r.long_form && !created && write_only)
    raise_error(Err::PathFileAccessError);

  uint16_t date = 0, time = 0;
  files(f).file_date_time(h, date, time);
  f.set_word(fb::kFileDate, date);
  f.set_word(fb::kFileTime, time);
  uint32_t size = 0;
  if (uint16_t e = files(f).seek(h, 0, platform::SeekFrom::End, size)) raise_file_error(in, e);
  f.set_dword(fb::kFileSize, size);

  if (r.mode == kAppendMode) {
    // The writes go at the file's end as it is then: other programs may append meanwhile.
    uint32_t end = 0;
    if (uint16_t e = files(f).start_appending(h, end)) raise_file_error(in, e);
    f.set_dword(fb::kFilePos, end);
    f.set_mode(kOutputMode);
  } else {
    seek_handle(f, 0);
    if (r.mode == kInputMode) {
      // The first buffer is read at once; a range locked by another program leaves it empty.
      uint16_t got = 0;
      uint16_t e = files(f).read(h, in.ws.data() + f.seq_buffer(), fb::kSeqBufferSize, got);
      if (e != 0 && files(f).extended_error().code != dos::kLockViolation) raise_file_error(in, e);
      if (e == 0) f.set_word(fb::kTransferCount, 1);
      f.set_word(fb::kBytesInBuffer, got);
      f.set_flag(kFlagLfLines, lf_lines(f));
    }
  }
  guard.keep();
}

}  // namespace tarvic
