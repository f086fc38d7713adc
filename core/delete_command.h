// DELETE: removes a range of lines.
#pragma once

namespace tarvic {
struct Interp;
void stmt_delete(Interp& in);
}  // namespace tarvic
