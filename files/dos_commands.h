// The DOS commands on files and folders: FILES, KILL, NAME, CHDIR, MKDIR, RMDIR, and IOCTL and
// IOCTL$ on open files. Names are parsed as for OPEN, with wildcards where a command searches;
// DOS failures become the interpreter errors each command gives them.
#pragma once

#include "values/function_table.h"

namespace tarvic {
struct Interp;

void stmt_files(Interp& in);  // FILES [file$]          0xFE 0x81
void stmt_kill(Interp& in);   // KILL file$             0xFE 0x87
void stmt_name(Interp& in);   // NAME old$ AS new$      0xFE 0x84
void stmt_chdir(Interp& in);  // CHDIR path$            0xFE 0x97
void stmt_mkdir(Interp& in);  // MKDIR path$            0xFE 0x98
void stmt_rmdir(Interp& in);  // RMDIR path$            0xFE 0x99
void stmt_ioctl(Interp& in);  // IOCTL [#]n, string$    0xFE 0x96
// IOCTL$([#]n), entered on the "$" after the token.
Value fn_ioctl(Interp& in, FnArgs& a);

}  // namespace tarvic
