// PSET, PRESET, the graphics LINE statement and the POINT function.
#pragma once

#include "values/function_table.h"

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

void stmt_pset(Interp& in);
void stmt_preset(Interp& in);
// LINE [first point] - [STEP] (x, y) [, [colour] [, B | BF] [, style]], entered on the first
// significant byte after LINE (LINE INPUT hands the other lines over).
void line_statement(Interp& in);
// POINT(n) and POINT(x, y).
Value fn_point(Interp& in, FnArgs& a);

}  // namespace tarvic::graphics
