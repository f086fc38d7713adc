// AUTO: direct mode offers line numbers, start and step given here.
#pragma once

namespace tarvic {
struct Interp;
void stmt_auto(Interp& in);
}  // namespace tarvic
