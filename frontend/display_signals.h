// What the monitor sees of the machine: the devices' registers and memories, read as they
// stand (the composer never changes machine state). `read_display_signals` is the one place
// that knows where each signal lives on the stand-in machine.
#pragma once
#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace tarvic::frontend {

// The CGA-style adapter's side.
struct CgaSignals {
  const uint8_t* memory = nullptr;  // the 16 KB at B800:0000
  uint8_t mode = 3;                 // the BIOS mode number (0-7) the registers were set for
  uint8_t mode_control = 0x29;      // bit 0 80 columns, 1 graphics, 2 burst off, 3 video on,
                                    // 4 640 wide, 5 blink
  uint8_t colour_select = 0x30;     // bits 0-3 border / colour 0 / foreground, 4 bright, 5 palette
  uint16_t start = 0;               // byte offset of the shown page
  uint8_t cursor_row = 0, cursor_column = 0;
  uint8_t cursor_start = 6, cursor_end = 7;  // scan lines; start bit 5 hides the cursor
};

// The display processor's side.
struct VdpSignals {
  const uint8_t* memory = nullptr;  // 128 KB
  std::span<const uint8_t> regs;    // its control registers R0...
  uint8_t reg(size_t n) const { return n < regs.size() ? regs[n] : 0; }
};

struct DisplaySignals {
  bool vdp_shown = false;  // the display select: the processor's picture, else the adapter's
  CgaSignals cga;
  VdpSignals vdp;
  const uint8_t* font = nullptr;  // the adapter's text glyphs: 256 x 8 rows, bit 7 leftmost
};

DisplaySignals read_display_signals(const platform::Machine& m);

}  // namespace tarvic::frontend
