// Programs to and from files: SAVE in its three forms (tokenized 0xFF, protected 0xFE, ASCII
// listing), LOAD, RUN "name" and MERGE, and the program named at start-up. The saved formats
// are a file format: the bytes after the first are the program area exactly as it lies in the
// Workspace, line references in line-number form, and every file ends with one Ctrl-Z.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/file_names.h"

namespace tarvic {
struct Interp;

inline constexpr uint8_t kTokenizedMark = 0xFF, kProtectedMark = 0xFE, kCtrlZ = 26;

void stmt_load(Interp& in);   // LOAD 0xBC
void stmt_save(Interp& in);   // SAVE 0xBE
void stmt_merge(Interp& in);  // MERGE 0xBD
// RUN file$ [,R], entered with TextPtr on the file name's expression.
void run_file(Interp& in);

// Start-up: the program named in the command tail, loaded and started as RUN "name" would.
void run_startup_program(Interp& in, std::string_view name);
// The same for a program the host command line named by a host path: read from that path as
// it stands, since the user named it outside any drive.
void run_host_program(Interp& in, const std::string& host_path);

// The protection of 0xFE files: the program bytes scrambled in place, and back.
void scramble_program(uint8_t* bytes, size_t n);
void unscramble_program(uint8_t* bytes, size_t n);

// The file name expression of a program statement and the disk file it names (a device is
// error 68 "Device Unavailable").
FileSpec read_program_file_name(Interp& in);

// A whole file written as SAVE writes one: into a new file beside the target, which takes the
// target's place only once every byte and the closing Ctrl-Z are written.
void write_file_replacing(Interp& in, const FileSpec& spec, const uint8_t* bytes, size_t n);

class ProgramInput;

// A program or memory-image file open for reading on the internal channel (CHAIN opens it
// before it reads its options, BLOAD reads it raw).
class ProgramReader {
 public:
  ProgramReader(Interp& in, const FileSpec& spec);
  ~ProgramReader();
  ProgramReader(const ProgramReader&) = delete;
  ProgramReader& operator=(const ProgramReader&) = delete;
  // Raw bytes, the Ctrl-Z included; fewer than n at the end of the file.
  size_t read_raw(uint8_t* dst, size_t n);
  // The file's program replaces the current one as LOAD reads it, or with `merge` its lines
  // go into the current one as MERGE reads them (a tokenized file is error 54). The program
  // is not started.
  void read_program(bool merge);

 private:
  Interp& in_;
  std::unique_ptr<ProgramInput> file_;
};

}  // namespace tarvic
