// The statements and functions that act on the text screen as a whole: CLS, LOCATE, COLOR
// (text modes), KEY ON/OFF/LIST and KEY n, WIDTH n for the screen, VIEW PRINT, CSRLIN and
// the SCREEN function on text cells.
#pragma once

#include "values/function_table.h"

namespace tarvic {
struct Interp;

void stmt_cls(Interp& in);
void stmt_locate(Interp& in);
void stmt_color(Interp& in);
void stmt_key(Interp& in);
// WIDTH n [, rows] once n is read (the WIDTH statement itself reads the file and device forms).
void screen_width_statement(Interp& in, int n);
// The screen's width as WIDTH "SCRN:", w sets it: 40 or 80, else error 5.
void set_screen_width(Interp& in, uint8_t width);
void stmt_view(Interp& in);

Value fn_csrlin(Interp& in, FnArgs& args);
Value fn_screen(Interp& in, FnArgs& args);

// Start-up without a program to run: the function-key line is switched on and drawn.
void key_line_on(Interp& in);

}  // namespace tarvic
