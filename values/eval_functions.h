// Numeric conversion, error and VARPTR functions, as bodies for the function table.
#pragma once
#include <cstdint>

#include "values/function_table.h"

namespace tarvic {

Value fn_sgn(Interp& in, FnArgs& a);
Value fn_int(Interp& in, FnArgs& a);
Value fn_abs(Interp& in, FnArgs& a);
Value fn_fix(Interp& in, FnArgs& a);
Value fn_cint(Interp& in, FnArgs& a);
Value fn_csng(Interp& in, FnArgs& a);
Value fn_cdbl(Interp& in, FnArgs& a);
Value fn_cvi(Interp& in, FnArgs& a);
Value fn_cvs(Interp& in, FnArgs& a);
Value fn_cvd(Interp& in, FnArgs& a);
Value fn_mki(Interp& in, FnArgs& a);
Value fn_mks(Interp& in, FnArgs& a);
Value fn_mkd(Interp& in, FnArgs& a);
Value fn_err(Interp& in, FnArgs& a);     // reads nothing after its token
Value fn_erl(Interp& in, FnArgs& a);     // reads nothing after its token
Value fn_exterr(Interp& in, FnArgs& a);  // EXTERR(n)
Value fn_varptr(Interp& in, FnArgs& a);  // reads its own arguments

// VARPTR(#n): the address of file n's buffer; error 52 "Bad file number" unless it is open.
uint16_t varptr_file(Interp& in, int16_t file);

}  // namespace tarvic
