#include "frontend/display_signals.h"

namespace tarvic::frontend {

namespace bda = platform::bda;

DisplaySignals read_display_signals(const platform::Machine& m) {
  const platform::Memory& mem = m.memory;
  DisplaySignals s;
  CgaSignals& c = s.cga;
  c.memory = mem.segment_base(platform::Video::kTextSegment);
  c.mode = mem.byte(bda::kVideoMode);
  c.mode_control = mem.byte(bda::kModeControl);
  c.colour_select = mem.byte(bda::kPalette);
  c.start = mem.word(bda::kPageOffset);
  const uint8_t page = mem.byte(bda::kActivePage) & 7;
  c.cursor_column = mem.byte(bda::kCursorPos + 2 * page);
  c.cursor_row = mem.byte(bda::kCursorPos + 2 * page + 1);
  c.cursor_end = mem.byte(bda::kCursorType);
  c.cursor_start = mem.byte(bda::kCursorType + 1);
  return s;
}

}  // namespace tarvic::frontend
