// The screen's characters as a text frame, in every mode: the text memory of the text modes,
// and in the graphics modes each cell read back from the picture as the display service's
// read-character function does it (machine/screen_read.h), a cell no glyph matches shown as
// a blank. --dump-screen and the terminal in graphics modes show these.
#pragma once

#include "frontend/text_frame.h"
#include "platform/machine.h"

namespace tarvic::frontend {

TextFrame shown_text_frame(const platform::Machine& m);

}  // namespace tarvic::frontend
