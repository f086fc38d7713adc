// OPEN in its two forms, CLOSE, RESET, and closing every file on the ways out of a program and
// of the interpreter (END, RUN, NEW, LOAD, SYSTEM, the exit path, a host signal).
#pragma once
#include <cstdint>

namespace tarvic {
struct Interp;

void stmt_open(Interp& in);   // OPEN 0xBA
void stmt_close(Interp& in);  // CLOSE 0xBB
void stmt_reset(Interp& in);  // RESET 0xFE 0x8A

// Opens the interpreter's own entry 0 on the file or device named by the string expression at
// TextPtr (LIST's ", file"), with OPEN's checks and errors; end_io_statement frees it.
void open_file_zero(Interp& in, uint8_t mode);

// Closes entry n if it is open (its device's dev_close, then the entry is free). Raises what
// the close raises (61 "Disk full" when the last buffer did not fit); the entry is free then.
void close_file(Interp& in, uint8_t n);
// The same where an error has nowhere to go (the error path, the exit path).
void close_file_quietly(Interp& in, uint8_t n);
// Every entry from the highest number down to 0, as CLOSE without numbers does.
void close_all_files(Interp& in);
// The same without raising: for the exit path and a clear of the program state.
void close_all_files_quietly(Interp& in);

}  // namespace tarvic
