#include "files/dos_commands.h"

#include <string>
#include <string_view>

#include "console/console_output.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "core/text_reader.h"
#include "files/channel.h"
#include "files/dos_errors.h"
#include "files/file_names.h"
#include "files/program_files.h"
#include "platform/dos_files.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/number_text.h"

namespace tarvic {

namespace {

namespace dos = platform::dos_error;

constexpr std::string_view kAllFiles = "????????.???";
constexpr uint8_t kSearchFolders = platform::dos_attr::kDirectory;
constexpr uint8_t kSearchFiles = 0;
constexpr uint8_t kFolderOnly = platform::dos_attr::kDirectory;

// The FileBlock fields the commands look at; the block's layout is a fixed format.
constexpr uint16_t kBlockMode = 1, kBlockDrive = 2, kBlockName = 3;

uint16_t file_block(const Interp& in, uint8_t n) {
  return static_cast<uint16_t>(fixed::kFileBlocks +
                               n * (fixed::kFileBlockFixedSize + in.MaxRecordLength));
}

bool file_number_open(const Interp& in, uint8_t n) {
  return n < in.FileBlockCount && in.ws.byte(static_cast<uint16_t>(file_block(in, n) + kBlockMode));
}

// The drive a specification names, 1 = A.
uint8_t drive_of(const Interp& in, const FileSpec& spec) {
  return spec.device != device::kDisk ? spec.device
                                      : static_cast<uint8_t>(in.machine.files.current_drive() + 1);
}

// Any entry open on that drive under that 8 + 3 name (the already-open test).
bool is_open(const Interp& in, uint8_t drive, const std::array<char, 11>& name) {
  const uint8_t current = static_cast<uint8_t>(in.machine.files.current_drive() + 1);
  for (uint8_t n = 0; n < in.FileBlockCount; ++n) {
    if (!file_number_open(in, n)) continue;
    uint16_t b = file_block(in, n);
    uint8_t d = in.ws.byte(static_cast<uint16_t>(b + kBlockDrive));
    if ((d == 0 ? current : d) != drive) continue;
    bool same = true;
    for (uint16_t i = 0; i < 11; ++i)
      same = same &&
             in.ws.byte(static_cast<uint16_t>(b + kBlockName + i)) == static_cast<uint8_t>(name[i]);
    if (same) return true;
  }
  return false;
}

std::string read_text(Interp& in) {
  uint16_t desc = eval_string(in);
  StringDesc s = string_at(in, desc);
  std::string text(reinterpret_cast<const char*>(in.ws.data() + s.addr), s.len);
  string_free_temp(in, desc);
  return text;
}

// The last part of a name, after its drive and folders.
std::string_view last_part(std::string_view text) {
  size_t cut = text.find_last_of("\\/:");
  return cut == std::string_view::npos ? text : text.substr(cut + 1);
}

// A name part longer than 8 characters followed by a period, or an extension followed by
// another period: the name cannot be normalised.
bool over_long(std::string_view text) {
  std::string_view part = last_part(text);
  if (part == "." || part == "..") return false;
  size_t dot = part.find('.');
  if (dot == std::string_view::npos) return false;
  return dot > 8 || part.find('.', dot + 1) != std::string_view::npos;
}

bool has_wildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

// A prefix before the colon that is neither a drive letter nor a device.
bool bad_prefix(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view dev = text.substr(0, colon);
  if (dev.size() == 1)
    return !((dev[0] >= 'A' && dev[0] <= 'Z') || (dev[0] >= 'a' && dev[0] <= 'z'));
  return device_code(dev) == 0;
}

// The folder part of a DOS path, drive included ("C:SUB\" of "C:SUB\*.BAS").
std::string folder_of(const std::string& path) {
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

// A DOS failure that is the critical-error handler's is raised as it says.
void raise_if_critical(Interp& in, uint16_t e) {
  if (e != 0) take_critical_error(in);
}

// The 32-bit free space as a single-precision number: the high and low halves are exact, the
// one sum rounds.
Number free_space_number(uint32_t bytes) {
  Single high =
      single_mul(int_to_single_wide(static_cast<int32_t>(bytes >> 16)), int_to_single_wide(0x10000))
          .value;
  Single low = int_to_single_wide(static_cast<int32_t>(bytes & 0xFFFF));
  return Number::single(single_add(high, low).value);
}

// One FILES entry: the name in 8 columns, the period and extension in 4, then "<DIR>" for a
// plain folder or 5 blanks: 17 columns.
std::string listed_entry(const platform::DosFoundEntry& e) {
  std::string_view name = e.name;
  size_t dot = name == "." || name == ".." ? std::string_view::npos : name.find('.');
  std::string out(name.substr(0, dot));
  out.resize(8, ' ');
  std::string ext = dot == std::string_view::npos ? "" : std::string(name.substr(dot));
  ext.resize(4, ' ');
  out += ext;
  out += e.attribute == kFolderOnly ? "<DIR>" : "     ";
  return out;
}

void write_free_space(Interp& in, uint8_t drive) {
  platform::DiskSpace space;
  if (uint16_t e = in.machine.files.free_space(drive, space)) {
    raise_if_critical(in, e);
    raise_error(Err::FileNotFound);
  }
  console_write(in, format_free(free_space_number(space.free_bytes())));
  console_write(in, " Bytes free");
  console_new_line(in);
  console_new_line(in);
}

// CHDIR, MKDIR and RMDIR: a path without wildcards or a device.
template <class Service>
void folder_command(Interp& in, Service service) {
  std::string text = read_text(in);
  expect_statement_end(in);
  if (has_wildcard(text)) raise_error(Err::PathNotFound);
  FileSpec spec = parse_file_spec(text, SpecUse::DosCommand);
  if (spec.is_device()) raise_error(Err::PathNotFound);
  uint16_t e = service(in.machine.files, spec.path);
  if (e == 0) return;
  raise_if_critical(in, e);
  raise_error(e == dos::kAccessDenied ? Err::PathFileAccessError : Err::PathNotFound);
}

// NAME's names: no wildcards, nothing that cannot be normalised, no device, not open.
FileSpec rename_spec(Interp& in, const std::string& text) {
  if (has_wildcard(text) || over_long(text)) raise_error(Err::BadFileName);
  FileSpec spec = parse_file_spec(text, SpecUse::DosCommand);
  if (spec.is_device()) raise_error(Err::DeviceUnavailable);
  std::string_view part = last_part(spec.path);
  if (part.empty() || part == "." || part == "..") raise_error(Err::BadFileName);
  if (is_open(in, drive_of(in, spec), spec.name)) raise_error(Err::FileAlreadyOpen);
  return spec;
}

// Whether a file exists, found as NAME finds it: opened for reading, else for writing.
uint16_t probe_file(Interp& in, const std::string& path) {
  platform::DosFiles& files = in.machine.files;
  uint16_t h = 0;
  uint16_t e = files.open(path, platform::dos_open::kRead, h);
  if (e != 0 && e != dos::kFileNotFound && e != dos::kDriveNotReady)
    e = files.open(path, platform::dos_open::kWrite, h);
  if (e == 0) files.close(h);
  return e;
}

// The "[#]n" of IOCTL and IOCTL$: 0 to 255 (else error 5).
uint8_t read_file_number(Interp& in) {
  if (current_char(in) == '#') next_char(in);
  int16_t n = eval_int(in);
  if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
  return static_cast<uint8_t>(n);
}

// No device of this machine takes control strings: DOS refuses them on every open file, a
// failure that is error 5.
[[noreturn]] void control_strings_refused(const Interp& in, uint8_t n) {
  if (n == 0 || !file_number_open(in, n)) raise_error(Err::BadFileNumber);
  raise_error(Err::IllegalFunctionCall);
}

}  // namespace

void stmt_files(Interp& in) {
  std::string pattern(kAllFiles);
  uint8_t drive = 0;
  if (!is_statement_end(current_char(in))) {
    std::string text = read_text(in);
    expect_statement_end(in);
    if (text.empty()) raise_error(Err::BadFileName);
    if (bad_prefix(text) || over_long(text)) raise_error(Err::FileNotFound);
    FileSpec spec = parse_file_spec(text, SpecUse::DosCommand);
    if (spec.is_device()) raise_error(Err::DeviceUnavailable);
    pattern = spec.path;
    if (last_part(pattern).empty()) pattern += kAllFiles;
    drive = spec.device;
  }
  platform::DosFiles& files = in.machine.files;
  std::string folder;
  if (uint16_t e = files.current_directory(drive, folder)) {
    raise_if_critical(in, e);
    raise_error(Err::FileNotFound);
  }
  uint8_t letter = drive == 0 ? files.current_drive() : static_cast<uint8_t>(drive - 1);
  std::string header(1, static_cast<char>('A' + letter));
  header += ':';
  header += static_cast<char>(in.PathSeparator);
  for (char c : folder) header += c == '\\' ? static_cast<char>(in.PathSeparator) : c;
  console_write(in, header);
  console_new_line(in);

  platform::DosSearch search;
  platform::DosFoundEntry entry;
  if (uint16_t e = files.find_first(pattern, kSearchFolders, search, entry)) {
    raise_if_critical(in, e);
    raise_error(Err::FileNotFound);
  }
  do {
    console_write(in, listed_entry(entry));
    if (dev_column(in) + 18u < dev_width(in))
      console_put_char(in, ' ');
    else
      console_new_line(in);
  } while (files.find_next(search, entry) == 0);
  if (dev_column(in) != 0) console_new_line(in);
  write_free_space(in, static_cast<uint8_t>(letter + 1));
}

void stmt_kill(Interp& in) {
  std::string text = read_text(in);
  expect_statement_end(in);
  if (bad_prefix(text)) raise_error(Err::BadFileName);
  std::string_view part = last_part(text);
  bool device = text.find(':') != std::string::npos && text.find(':') > 1;
  if (!device && !part.empty() && part[0] == '.') raise_error(Err::PathNotFound);
  if (!device && over_long(text)) raise_error(Err::BadFileName);
  FileSpec spec = parse_file_spec(text, SpecUse::DosCommand);
  if (spec.is_device()) raise_error(Err::DeviceUnavailable);
  platform::DosFiles& files = in.machine.files;
  platform::DosSearch search;
  platform::DosFoundEntry entry;
  if (uint16_t e = files.find_first(spec.path, kSearchFiles, search, entry)) {
    raise_if_critical(in, e);
    if (e == dos::kNoMoreFiles) raise_error(Err::FileNotFound);
    raise_error(Err::PathNotFound);
  }
  const std::string folder = folder_of(spec.path);
  const uint8_t drive = drive_of(in, spec);
  do {
    // Files matched before an open one are gone already.
    if (is_open(in, drive, platform::fcb_form(entry.name))) raise_error(Err::FileAlreadyOpen);
    uint16_t e = files.remove(folder + entry.name);
    raise_if_critical(in, e);
    if (e == dos::kAccessDenied) raise_error(Err::PathFileAccessError);
  } while (files.find_next(search, entry) == 0);
}

void stmt_name(Interp& in) {
  std::string old_text = read_text(in);
  uint8_t a = current_char(in), s = in.ws.byte(static_cast<uint16_t>(in.TextPtr + 1));
  if ((a != 'A' && a != 'a') || (s != 'S' && s != 's')) raise_error(Err::Syntax);
  ++in.TextPtr;
  next_char(in);
  std::string new_text = read_text(in);
  expect_statement_end(in);
  FileSpec from = rename_spec(in, old_text);
  FileSpec to = rename_spec(in, new_text);
  if (uint16_t e = probe_file(in, from.path)) {
    raise_if_critical(in, e);
    if (e == dos::kTooManyOpenFiles) raise_error(Err::TooManyFiles);
    if (e == dos::kFileNotFound) raise_error(Err::FileNotFound);
    raise_file_error(in, e);
  }
  uint16_t e = probe_file(in, to.path);
  raise_if_critical(in, e);
  if (e == 0) raise_error(Err::FileAlreadyExists);
  if (e == dos::kTooManyOpenFiles) raise_error(Err::TooManyFiles);
  e = in.machine.files.rename(from.path, to.path);
  if (e == 0) return;
  raise_if_critical(in, e);
  raise_error(e == dos::kNotSameDevice ? Err::RenameAcrossDisks : Err::PathFileAccessError);
}

void stmt_chdir(Interp& in) {
  folder_command(in,
                 [](platform::DosFiles& f, const std::string& p) { return f.change_directory(p); });
}

void stmt_mkdir(Interp& in) {
  folder_command(in,
                 [](platform::DosFiles& f, const std::string& p) { return f.make_directory(p); });
}

void stmt_rmdir(Interp& in) {
  folder_command(in,
                 [](platform::DosFiles& f, const std::string& p) { return f.remove_directory(p); });
}

void stmt_ioctl(Interp& in) {
  uint8_t n = read_file_number(in);
  expect_char(in, ',');
  read_text(in);
  expect_statement_end(in);
  control_strings_refused(in, n);
}

Value fn_ioctl(Interp& in, FnArgs&) {
  expect_char(in, '$');
  expect_char(in, '(');
  uint8_t n = read_file_number(in);
  expect_char(in, ')');
  control_strings_refused(in, n);
}

}  // namespace tarvic
