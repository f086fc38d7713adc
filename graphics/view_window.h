// VIEW (the graphics viewport), WINDOW (world coordinates) and the PMAP function.
#pragma once

#include "values/function_table.h"

namespace tarvic {
struct Interp;
}

namespace tarvic::graphics {

// VIEW [[SCREEN] (x1, y1)-(x2, y2) [, [fill] [, border]]], entered on the first significant
// byte after VIEW (VIEW PRINT belongs to the text window).
void view_statement(Interp& in);
void stmt_window(Interp& in);
Value fn_pmap(Interp& in, FnArgs& a);

}  // namespace tarvic::graphics
