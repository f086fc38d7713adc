// Drawing text frames on a terminal with ANSI escape sequences: 16 colours (the adapter's
// bright foregrounds as the bright colours, blink as blink), the characters as the PC set's
// pictures in UTF-8, the cursor's position and shape (DECSCUSR: a block for the insert shape,
// an underline for the normal one). Only what changed since the last frame is redrawn.
#pragma once
#include <optional>
#include <string>

#include "frontend/text_frame.h"

namespace tarvic::frontend {

class AnsiScreen {
 public:
  // The bytes that bring the terminal from the last frame drawn to `f` ("" when nothing
  // changed).
  std::string update(const TextFrame& f);
  // The next update redraws everything (after a resize, or when the terminal was disturbed).
  void invalidate() { last_.reset(); }

  // The SGR sequence for an attribute byte.
  static std::string sgr(uint8_t attr);
  // The DECSCUSR shape for a cursor's scan lines: 1 blinking block, 3 blinking underline.
  static int cursor_style(uint8_t start, uint8_t end);

 private:
  std::optional<TextFrame> last_;
};

}  // namespace tarvic::frontend
