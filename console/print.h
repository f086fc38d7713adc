// The output statements PRINT, LPRINT and WRITE (with their USING forms) and the column
// functions POS and LPOS. Each statement handler is entered with TextPtr on the first
// significant byte after its token and returns with TextPtr on the statement's terminator.
#pragma once

#include "values/function_table.h"

namespace tarvic {
struct Interp;

void stmt_print(Interp& in);   // PRINT [#n,] [items] [USING fmt; list]
void stmt_lprint(Interp& in);  // LPRINT [items] [USING fmt; list]
void stmt_write(Interp& in);   // WRITE [#n,] [list]

// POS(x): the console cursor column counted from 1 (x is a dummy).
Value fn_pos(Interp& in, FnArgs& args);
// LPOS(n): printer n's column counted from 1 (0 and 1 both name printer 1).
Value fn_lpos(Interp& in, FnArgs& args);

}  // namespace tarvic
