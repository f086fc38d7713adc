// ON: ON ERROR GOTO, ON expression GOTO/GOSUB, and the ON event forms.
#pragma once

namespace tarvic {
struct Interp;
void stmt_on(Interp& in);
}  // namespace tarvic
