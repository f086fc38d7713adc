// The string functions, as bodies for the function table (see function_table.h for how their
// arguments arrive).
#pragma once
#include "values/function_table.h"

namespace tarvic {

Value fn_left(Interp& in, FnArgs& a);    // LEFT$(s$, n)
Value fn_right(Interp& in, FnArgs& a);   // RIGHT$(s$, n)
Value fn_mid(Interp& in, FnArgs& a);     // MID$(s$, p [, n])
Value fn_len(Interp& in, FnArgs& a);     // LEN(s$)
Value fn_asc(Interp& in, FnArgs& a);     // ASC(s$)
Value fn_chr(Interp& in, FnArgs& a);     // CHR$(n)
Value fn_space(Interp& in, FnArgs& a);   // SPACE$(n)
Value fn_val(Interp& in, FnArgs& a);     // VAL(s$)
Value fn_str(Interp& in, FnArgs& a);     // STR$(x)
Value fn_hex(Interp& in, FnArgs& a);     // HEX$(x)
Value fn_oct(Interp& in, FnArgs& a);     // OCT$(x)
Value fn_fre(Interp& in, FnArgs& a);     // FRE(x)
Value fn_instr(Interp& in, FnArgs& a);   // INSTR([p,] x$, y$): reads its own arguments
Value fn_string(Interp& in, FnArgs& a);  // STRING$(n, c): reads its own arguments

// The operations themselves, once the arguments are read (the decoded forms call these too).
// A string argument is released once its bytes are taken; the result is a new temporary.
Value left_string(Interp& in, uint16_t desc, uint8_t n);
Value right_string(Interp& in, uint16_t desc, uint8_t n);
Value mid_string(Interp& in, uint16_t desc, uint8_t p, uint8_t n);  // p 0: error 5
Value repeated(Interp& in, uint8_t count, uint8_t c);               // count times c
// The first position at or after start where y occurs in x, else 0.
int16_t instr_position(const Interp& in, uint8_t start, StringDesc x, StringDesc y);

}  // namespace tarvic
