// Programs to and from files: SAVE in its three forms (tokenized 0xFF, protected 0xFE, ASCII
// listing), LOAD, RUN "name" and MERGE, and the program named at start-up. The saved formats
// are a file format: the bytes after the first are the program area exactly as it lies in the
// Workspace, line references in line-number form, and every file ends with one Ctrl-Z.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace tarvic
