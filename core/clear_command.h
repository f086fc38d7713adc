// CLEAR [x] [, [top] [, [stack] [, k]]]: the clear, with new bounds for the stack and strings.
#pragma once

namespace tarvic {
struct Interp;
void stmt_clear(Interp& in);
}  // namespace tarvic
