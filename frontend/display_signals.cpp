#include "frontend/display_signals.h"

#include "machine/font.h"

namespace tarvic::frontend {

namespace bda = platform::bda;

// The adapter's mode control and colour select are read from their copies in the BIOS data
// area (0040:0065, 0040:0066), which every mode set and the BIOS's colour service keep; the
// cursor and the shown page's offset likewise, as the BIOS has them.
DisplaySignals read_display_signals(const platform::Machine& m) {
  const platform::Memory& mem = m.memory;
  DisplaySignals s;
  // Port A line 0 of the sound generator: 1 shows the adapter's picture, 0 the processor's.
  s.vdp_shown = !(m.sound_generator.port_a() & 1);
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
  s.vdp.memory = m.vdp.memory().data();
  s.vdp.regs = m.vdp.registers();
  // The adapter's character generator: the font's 8-pixel set.
  s.font = machine::font8().data();
  return s;
}

}  // namespace tarvic::frontend
