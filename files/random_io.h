// GET and PUT of random-file records.
#pragma once

namespace tarvic {
struct Interp;

void stmt_get(Interp& in);  // GET 0xFE 0x89
void stmt_put(Interp& in);  // PUT 0xFE 0x88

}  // namespace tarvic
