// RUN (without a file name), NEW, TRON and TROFF: the commands that start or reset a program.
#pragma once

namespace tarvic {
struct Interp;
void stmt_run(Interp& in);
void stmt_new(Interp& in);
void stmt_tron(Interp& in);
void stmt_troff(Interp& in);
}  // namespace tarvic
