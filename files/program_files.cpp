#include "files/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "console/line_input.h"
#include "core/clear.h"
#include "core/detokenizer.h"
#include "core/direct_mode.h"
#include "core/direct_return.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/program_store.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/device_table.h"
#include "files/dos_errors.h"
#include "files/file_io.h"
#include "files/file_names.h"
#include "files/open_close.h"
#include "files/scoped_flag.h"
#include "platform/dos_files.h"
#include "values/eval.h"

namespace tarvic {

namespace {

namespace dos = platform::dos_error;

// The protection keys: part of the 0xFE file format, never change them.
constexpr uint8_t kKey11[11] = {0x5A, 0x13, 0xC7, 0x8E, 0x21, 0xB4, 0x6F, 0x3D, 0xE2, 0x95, 0x48};
constexpr uint8_t kKey13[13] = {0xA6, 0x1F, 0x73, 0xD8, 0x0C, 0x69, 0xBE,
                                0x42, 0xF1, 0x87, 0x2B, 0x5D, 0x90};

// Program files are written with access write and LOCK READ WRITE, read with access read and
// LOCK WRITE: nobody reads a program file being written or writes one being read.
constexpr uint8_t kSaveOpenMode = 0x10 | platform::dos_open::kWrite;
constexpr uint8_t kLoadOpenMode = 0x20 | platform::dos_open::kRead;

// Room kept free below string space when a tokenized program is read in.
constexpr uint16_t kLoadReserve = 86;
// How much of a file decides whether its lines end with a bare line feed.
constexpr size_t kBufferSize = 4096;

}  // namespace

// A program file being read: its bytes through a buffer, the first one can be looked at
// without being taken, and in ASCII reading a Ctrl-Z ends the file.
class ProgramInput : public ByteSource {
 public:
  bool peek(uint8_t& b) {
    if (pos_ == len_ && !refill()) return false;
    b = buf_[pos_];
    return true;
  }
  bool next(uint8_t& b) override {
    if (ended_ || !peek(b)) return false;
    ++pos_;
    if (b == kCtrlZ) {
      ended_ = true;
      return false;
    }
    return true;
  }
  bool lf_lines() const override { return lf_lines_; }
  // Raw bytes, Ctrl-Z included; fewer than n at the end of the file.
  size_t read_raw(uint8_t* dst, size_t n) {
    size_t done = 0;
    while (done < n && (pos_ < len_ || refill())) {
      size_t take = std::min(n - done, len_ - pos_);
      std::copy(buf_.begin() + static_cast<std::ptrdiff_t>(pos_),
                buf_.begin() + static_cast<std::ptrdiff_t>(pos_ + take), dst + done);
      pos_ += take;
      done += take;
    }
    return done;
  }
  virtual ~ProgramInput() = default;

 protected:
  // Up to n bytes from the file; 0 at its end. Raises on a failing read.
  virtual size_t fill(uint8_t* dst, size_t n) = 0;

 private:
  bool refill() {
    if (eof_) return false;
    len_ = fill(buf_.data(), buf_.size());
    pos_ = 0;
    if (first_) {
      // A file without a single carriage return in its first block is a host text file.
      first_ = false;
      lf_lines_ = len_ > 0;
      for (size_t i = 0; i < len_; ++i) lf_lines_ = lf_lines_ && buf_[i] != '\r';
    }
    if (len_ == 0) eof_ = true;
    return len_ > 0;
  }
  std::vector<uint8_t> buf_ = std::vector<uint8_t>(kBufferSize);
  size_t pos_ = 0, len_ = 0;
  bool eof_ = false, ended_ = false, first_ = true, lf_lines_ = false;
};

namespace {

// The internal channel reading a file through DOS.
class DosProgramInput : public ProgramInput {
 public:
  DosProgramInput(Interp& in, const std::string& path) : in_(in) {
    if (uint16_t e = files().open(path, kLoadOpenMode, handle_)) raise_file_error(in, e);
  }
  ~DosProgramInput() override { files().close(handle_); }

 protected:
  size_t fill(uint8_t* dst, size_t n) override {
    uint16_t got = 0;
    if (uint16_t e = files().read(handle_, dst, static_cast<uint16_t>(n), got))
      raise_file_error(in_, e);
    return got;
  }

 private:
  platform::DosFiles& files() { return in_.machine.files; }
  Interp& in_;
  uint16_t handle_ = 0;
};

// A program named by a host path on the host command line.
class HostProgramInput : public ProgramInput {
 public:
  explicit HostProgramInput(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
      raise_error(errno == ENOENT || errno == ENOTDIR ? Err::FileNotFound
                                                      : Err::PathFileAccessError);
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      raise_error(Err::PathFileAccessError);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  ~HostProgramInput() override { ::close(fd_); }

 protected:
  size_t fill(uint8_t* dst, size_t n) override {
    for (;;) {
      ssize_t got = ::read(fd_, dst, n);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) raise_error(Err::DeviceIoError);
    }
  }

 private:
  int fd_ = -1;
};

// Where SAVE writes the program's bytes.
class ProgramOutput {
 public:
  virtual ~ProgramOutput() = default;
  virtual void write(const uint8_t* p, size_t n) = 0;
  void write(std::string_view s) { write(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  // The bytes are all written: the output is complete.
  virtual void finish() = 0;
  // A tokenized program goes out as it is, without the device's text handling.
  virtual void set_raw() {}
};

// A program file being written: into a new file beside the target, which takes the target's
// place only once every byte and the closing Ctrl-Z are written. Abandoned, it is removed.
class DiskProgramOutput : public ProgramOutput {
 public:
  DiskProgramOutput(Interp& in, const FileSpec& spec) : in_(in), target_(spec.path) {
    // A file open as a file number is not written over, and an existing file must be one DOS
    // would let us write with every other program shut out, as a program file is written.
    if (file_table_ready(in)) {
      FileBlock internal = file_block(in, 0);
      disk_check_not_open(internal, spec);
    }
    uint16_t h = 0;
    uint16_t e = files().open(target_, kSaveOpenMode, h);
    if (e == 0)
      files().close(h);
    else if (e != dos::kFileNotFound)
      raise_file_error(in, e);
    size_t cut = target_.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? "" : target_.substr(0, cut + 1);
    if ((e = files().create_temporary(folder, handle_, temp_))) raise_file_error(in, e);
    open_ = true;
  }
  ~DiskProgramOutput() override {
    if (!open_) return;
    files().close(handle_);
    files().remove(temp_);
  }
  using ProgramOutput::write;
  void write(const uint8_t* p, size_t n) override {
    while (n > 0) {
      uint16_t chunk = static_cast<uint16_t>(std::min<size_t>(n, 0x8000));
      uint16_t done = 0;
      if (uint16_t e = files().write(handle_, p, chunk, done)) raise_file_error(in_, e);
      if (done < chunk) raise_error(Err::DiskFull);
      p += chunk;
      n -= chunk;
    }
  }
  // The closing Ctrl-Z, then the new file takes the old one's place.
  void finish() override {
    write(&kCtrlZ, 1);
    files().close(handle_);
    open_ = false;
    if (uint16_t e = files().replace(temp_, target_)) {
      files().remove(temp_);
      raise_file_error(in_, e);
    }
  }

 private:
  platform::DosFiles& files() { return in_.machine.files; }
  Interp& in_;
  std::string target_, temp_;
  uint16_t handle_ = 0;
  bool open_ = false;
};

// The internal channel (entry 0) opened on a character device, as OPEN opens a file number:
// the device refuses a mode it does not take (54 "Bad file mode").
void open_internal_channel(Interp& in, const FileSpec& spec, uint8_t mode) {
  FileBlock f = file_block(in, 0);
  OpenRequest r;
  r.mode = mode;
  r.spec = spec;
  f.set_byte(fb::kNumber, 0);
  f.set_byte(fb::kDeviceCode, spec.device);
  device_ops(spec.device).open(f, r);
}

// A program listed or written on a device (SAVE "LPT1:",A).
class DeviceProgramOutput : public ProgramOutput {
 public:
  DeviceProgramOutput(Interp& in, const FileSpec& spec) : in_(in) {
    open_internal_channel(in, spec, kOutputMode);
  }
  ~DeviceProgramOutput() override { close_file_quietly(in_, 0); }
  using ProgramOutput::write;
  void write(const uint8_t* p, size_t n) override {
    FileBlock f = file_block(in_, 0);
    const DeviceOps& ops = device_ops(f.device());
    for (size_t i = 0; i < n; ++i) ops.write_char(f, p[i]);
  }
  void finish() override { close_file(in_, 0); }
  void set_raw() override { file_block(in_, 0).set_byte(fb::kRawTransfer, 1); }

 private:
  Interp& in_;
};

// A program read from a device (LOAD "KYBD:"), one character at a time as the device gives
// them, until its end or a Ctrl-Z.
class DeviceProgramInput : public ProgramInput {
 public:
  DeviceProgramInput(Interp& in, const FileSpec& spec)
      : in_(in), loading_(in.LoadInProgress, true) {
    open_internal_channel(in, spec, kInputMode);
  }
  ~DeviceProgramInput() override { close_file_quietly(in_, 0); }
  bool lf_lines() const override { return false; }

 protected:
  size_t fill(uint8_t* dst, size_t n) override {
    FileBlock f = file_block(in_, 0);
    return n > 0 && read_char(f, dst[0]) ? 1 : 0;
  }

 private:
  Interp& in_;
  // Clearing the program state while it reads does not close the internal channel.
  ScopedFlag loading_;
};

std::unique_ptr<ProgramInput> open_program_input(Interp& in, const FileSpec& spec) {
  if (spec.is_device()) return std::make_unique<DeviceProgramInput>(in, spec);
  return std::make_unique<DosProgramInput>(in, spec.path);
}

std::unique_ptr<ProgramOutput> open_program_output(Interp& in, const FileSpec& spec) {
  if (spec.is_device()) return std::make_unique<DeviceProgramOutput>(in, spec);
  return std::make_unique<DiskProgramOutput>(in, spec);
}

// The file name expression, and the disk file or device it names.
FileSpec read_file_name(Interp& in) {
  uint16_t desc = eval_string(in);
  StringDesc s = string_at(in, desc);
  std::string name(reinterpret_cast<const char*>(in.ws.data() + s.addr), s.len);
  string_free_temp(in, desc);
  return parse_file_spec(name, SpecUse::Program);
}

// "," and one option letter (either case), or nothing; anything else is error 2.
char read_option(Interp& in, const char* allowed) {
  if (current_char(in) != ',') {
    expect_statement_end(in);
    return 0;
  }
  uint8_t c = next_char(in);
  if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
  bool ok = false;
  for (const char* p = allowed; *p; ++p) ok = ok || c == static_cast<uint8_t>(*p);
  if (!ok) raise_error(Err::Syntax);
  next_char(in);
  expect_statement_end(in);
  return static_cast<char>(c);
}

// The lines of an ASCII program file, entered as if typed; the part read before an error stays.
void enter_ascii_lines(Interp& in, ProgramInput& file) {
  ScopedFlag loading(in.LoadingText, true);  // its lines are entered as if typed
  while (auto line = read_channel_line(file)) enter_file_line(in, *line);
}

// Ends a load whose records were damaged: the lines before `rec` stay as a whole program.
[[noreturn]] void keep_lines_before(Interp& in, uint16_t rec) {
  in.ws.set_word(rec, 0);
  in.SimpleVarStart = static_cast<uint16_t>(rec + 2);
  clear_all(in, static_cast<uint16_t>(in.ProgramStart - 1));
  raise_error(Err::BadFileMode);
}

// Recomputes the links of `size` loaded bytes, checking every record on the way: each must lie
// wholly inside what was read and carry a larger line number than the one before it.
void relink_loaded(Interp& in, uint32_t size) {
  const uint32_t end = in.ProgramStart + size;
  // The gap above the bytes is free: zeros there stop a walk over a cut-off last line.
  in.ws.fill(static_cast<uint16_t>(end), 0, 10);
  int32_t previous = -1;
  uint16_t rec = in.ProgramStart;
  for (;;) {
    if (rec + 2u > end) keep_lines_before(in, rec);
    if (in.ws.word(rec) == 0) break;
    if (rec + 5u > end) keep_lines_before(in, rec);
    uint16_t number = in.ws.word(static_cast<uint16_t>(rec + 2));
    if (number <= previous || number > kMaxLineNumber) keep_lines_before(in, rec);
    uint16_t line_end = find_line_end(in.ws, static_cast<uint16_t>(rec + 4));
    if (line_end >= end || line_end < rec + 4) keep_lines_before(in, rec);
    in.ws.set_word(rec, static_cast<uint16_t>(line_end + 1));
    rec = static_cast<uint16_t>(line_end + 1);
    previous = number;
  }
  in.SimpleVarStart = static_cast<uint16_t>(rec + 2);
}

// Reads a tokenized (or protected) program's bytes into the program area.
void load_tokenized(Interp& in, ProgramInput& file, bool is_protected) {
  uint32_t limit = in.StringFree > kLoadReserve ? in.StringFree - kLoadReserve : 0;
  uint32_t room = limit > in.ProgramStart ? limit - in.ProgramStart : 0;
  size_t got = file.read_raw(in.ws.data() + in.ProgramStart, room);
  if (got == room) {
    new_program(in);
    raise_error(Err::OutOfMemory);
  }
  if (is_protected) {
    // The Ctrl-Z and anything after the end link were never scrambled; they are never read.
    unscramble_program(in.ws.data() + in.ProgramStart, got);
    in.ProtectedProgram = true;
  }
  relink_loaded(in, static_cast<uint32_t>(got));
  clear_all(in, static_cast<uint16_t>(in.ProgramStart - 1));
}

struct LoadOptions {
  bool run = false;
  bool merge = false;
  bool keep_files = false;  // ",R": the clears of the load leave the open files open
};

// The file's program replaces the current one, or with `merge` its lines go into it.
void read_into_program(Interp& in, ProgramInput& file, bool merge) {
  uint8_t first = 0;
  bool any = file.peek(first);
  bool tokenized = any && (first == kTokenizedMark || first == kProtectedMark);
  if (merge && tokenized) raise_error(Err::BadFileMode);
  if (!merge) new_program(in);
  // The old program is gone: errors now are direct-mode ones (or, at start-up, start-up ones).
  if (in.CurrentLine != kStartupLine) in.CurrentLine = kDirectLine;
  if (tokenized) {
    file.read_raw(&first, 1);
    load_tokenized(in, file, first == kProtectedMark);
  } else if (any) {
    enter_ascii_lines(in, file);
  }
}

// LOAD, RUN and MERGE once the file is open: the program is replaced (or merged into), then
// started or left for direct mode.
void load_from(Interp& in, ProgramInput& file, LoadOptions o) {
  {
    ScopedFlag keep(in.LoadKeepsFiles, in.LoadKeepsFiles || o.keep_files);  // clears close none
    read_into_program(in, file, o.merge);
    if (o.run) {
      clear_all(in, static_cast<uint16_t>(in.ProgramStart - 1));
      return;
    }
  }
  return_to_direct_mode(in, true);
}

// The program as SAVE writes it with ",A": its listing, lines ended by CR LF.
void write_listing(Interp& in, ProgramOutput& out) {
  for (uint16_t rec = in.ProgramStart, next; (next = next_record(in, rec)) != 0; rec = next) {
    uint16_t n = in.ws.word(static_cast<uint16_t>(rec + 2));
    uint16_t text = static_cast<uint16_t>(rec + 4);
    std::string line = std::to_string(n);
    if (n != 0 && in.ws.byte(text) != '\t') line += ' ';
    line += listed_text(in, detokenize_line(in, text));
    line += "\r\n";
    out.write(line);
  }
}

void start_program(Interp& in, ProgramInput& file) {
  load_from(in, file, LoadOptions{true, false});
  in.CurrentLine = kDirectLine;
  run_statements(in, static_cast<uint16_t>(in.ProgramStart - 1));
}

// Both directions walk the two key counters together; unscrambling takes off the counter that
// scrambling added and adds back the one it took off.
void step_key_counters(uint8_t* bytes, size_t n, bool scramble) {
  uint8_t a = 11, b = 13;
  for (size_t i = 0; i < n; ++i) {
    uint8_t take = scramble ? b : a, add = scramble ? a : b;
    uint8_t v = static_cast<uint8_t>(bytes[i] - take);
    v = static_cast<uint8_t>(v ^ kKey11[a - 1] ^ kKey13[b - 1]);
    bytes[i] = static_cast<uint8_t>(v + add);
    a = a == 1 ? 11 : a - 1;
    b = b == 1 ? 13 : b - 1;
  }
}

}  // namespace

void scramble_program(uint8_t* bytes, size_t n) {
  step_key_counters(bytes, n, true);
}

void unscramble_program(uint8_t* bytes, size_t n) {
  step_key_counters(bytes, n, false);
}

FileSpec read_program_file_name(Interp& in) {
  FileSpec spec = read_file_name(in);
  if (spec.is_device()) raise_error(Err::DeviceUnavailable);
  return spec;
}

void write_file_replacing(Interp& in, const FileSpec& spec, const uint8_t* bytes, size_t n) {
  DiskProgramOutput out(in, spec);
  out.write(bytes, n);
  out.finish();
}

ProgramReader::ProgramReader(Interp& in, const FileSpec& spec)
    : in_(in), file_(open_program_input(in, spec)) {}

ProgramReader::~ProgramReader() = default;

size_t ProgramReader::read_raw(uint8_t* dst, size_t n) {
  return file_->read_raw(dst, n);
}

void ProgramReader::read_program(bool merge) {
  read_into_program(in_, *file_, merge);
}

void stmt_load(Interp& in) {
  FileSpec spec = read_file_name(in);
  bool run = read_option(in, "R") == 'R';
  auto file = open_program_input(in, spec);
  load_from(in, *file, LoadOptions{run, false, run});
}

void run_file(Interp& in) {
  FileSpec spec = read_file_name(in);
  bool keep = read_option(in, "R") == 'R';  // RUN always starts the program
  auto file = open_program_input(in, spec);
  load_from(in, *file, LoadOptions{true, false, keep});
}

void stmt_merge(Interp& in) {
  FileSpec spec = read_file_name(in);
  auto file = open_program_input(in, spec);
  expect_statement_end(in);
  load_from(in, *file, LoadOptions{false, true});
}

void stmt_save(Interp& in) {
  FileSpec spec = read_file_name(in);
  char form = read_option(in, "AP");
  if (in.ProtectedProgram && form != 'P') raise_error(Err::IllegalFunctionCall);
  auto output = open_program_output(in, spec);
  ProgramOutput& out = *output;
  if (form == 'A') {
    write_listing(in, out);
  } else {
    out.set_raw();
    if (in.PointerFlag) refs_to_numbers(in);
    std::vector<uint8_t> bytes(in.ws.data() + in.ProgramStart, in.ws.data() + in.SimpleVarStart);
    if (form == 'P') scramble_program(bytes.data(), bytes.size());
    uint8_t mark = form == 'P' ? kProtectedMark : kTokenizedMark;
    out.write(&mark, 1);
    out.write(bytes.data(), bytes.size());
  }
  out.finish();
}

void run_startup_program(Interp& in, std::string_view name) {
  std::string text(name);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  FileSpec spec = parse_file_spec(text, SpecUse::Program);
  if (spec.is_device()) raise_error(Err::DeviceUnavailable);
  DosProgramInput file(in, spec.path);
  start_program(in, file);
}

void run_host_program(Interp& in, const std::string& host_path) {
  HostProgramInput file(host_path);
  start_program(in, file);
}

}  // namespace tarvic
