// The terminal front end: the text screen drawn with ANSI sequences on the alternate screen,
// keys read raw and decoded into PC keys. The terminal is put back as it was (modes, cursor,
// colours, main screen) on every way out: the destructor (also after SIGTERM and SIGHUP, which
// end the interpreter through its exit path), and the fatal signals, which restore it and then
// take their default course. SIGINT comes only from outside (Ctrl-C is a key in raw mode) and
// is one of those.
#pragma once
#include <memory>
#include <string>

#include "frontend/frontend.h"

namespace tarvic::frontend {

// The smallest terminal the 80-column screen fits in.
inline constexpr int kTerminalColumns = 80, kTerminalRows = 25;

// Takes over the terminal on handles 0 and 1. A terminal smaller than the screen is refused
// before anything is drawn (nullptr and a one-line `error`).
std::unique_ptr<Frontend> open_terminal(std::string& error);

}  // namespace tarvic::frontend
