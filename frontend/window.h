// The window front end (SDL2): the composed picture presented at 60 Hz, scaled by whole
// numbers and centred on the border colour, full screen and back with Alt+Enter; the host
// keyboard as PC keys; the clipboard pasted as typed keys (Ctrl+Shift+V, the middle button);
// F12 writes a numbered screenshot (tarvic-0001.png, ... in the current folder). Closing the
// window asks tarvic to end as SIGTERM does: the interpreter leaves through its exit path
// (SYSTEM, files closed).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "frontend/frontend.h"

namespace tarvic::frontend {

// Opens the window, showing the picture at once. Without a display, or when SDL cannot open
// a window, nullptr and a one-line `error`; nothing has been drawn then.
std::unique_ptr<Frontend> open_window(const platform::Machine& m, const WindowEventHook& hook,
                                      std::string& error);

}  // namespace tarvic::frontend
