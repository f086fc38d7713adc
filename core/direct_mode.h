// Direct mode: "Ok", reading typed lines, storing numbered ones and running the others.
#pragma once
#include <string>

namespace tarvic {
struct Interp;

// Writes "Ok" (after finishing output) as direct mode does on its way back.
void direct_mode_ok(Interp& in);

// Takes one typed line: a numbered line is stored, any other is run. Returns true when "Ok"
// is due before the next line (a direct statement ran or an error was reported).
bool direct_mode_line(Interp& in, const std::string& line);

// Takes one line of an ASCII program file as if typed: a numbered line is stored, a blank one
// ignored, any other is error 66 "Direct statement in file". Errors are raised.
void enter_file_line(Interp& in, const std::string& line);

// Reads and takes lines until the interpreter exits.
[[noreturn]] void direct_mode_loop(Interp& in, bool ok_first);

}  // namespace tarvic
