// The stand-in machine's MachineOps table, and the SHELL suspend and resume entries.
#include "machine/machine_ops.h"

#include "machine/sound.h"

namespace tarvic::machine {

namespace vec = platform::vec;

namespace {

// Serial ports: both absent (their base addresses in the BIOS data area are 0).
constexpr uint8_t kPortAbsent = 0xFF;
uint8_t com_open(MachineLayer&, const ComParams&) {
  return kPortAbsent;
}
ComRead com_read_byte(MachineLayer&, uint8_t) {
  return ComRead{};
}
ComCount com_input_count(MachineLayer&, uint8_t) {
  return ComCount{};
}
uint8_t com_write_byte(MachineLayer&, uint8_t, uint8_t) {
  return kPortAbsent;
}
uint8_t com_close(MachineLayer&, uint8_t) {
  return 0;
}

// Graphics: no picture to draw on yet.
void gfx_nothing(MachineLayer&) {}
bool gfx_step_clipped(MachineLayer&) {
  return false;
}
uint8_t gfx_read_pixel(MachineLayer&) {
  return 0;
}
uint8_t gfx_one(MachineLayer&) {
  return 1;
}
void gfx_block_begin(MachineLayer&, uint16_t, uint16_t, bool, uint8_t) {}
void gfx_colour(MachineLayer&, uint8_t) {}
BlockSize gfx_block_size(MachineLayer&, uint16_t width, uint16_t height) {
  uint32_t row_bits = width;  // one bit per pixel
  uint32_t bytes = (row_bits + 7) / 8 * uint32_t{height};
  if (row_bits > 0xFFFF || bytes > 0xFFFF) return BlockSize{true, 0, 0};
  return BlockSize{false, static_cast<uint16_t>(bytes), static_cast<uint16_t>(row_bits)};
}
void gfx_set_position(MachineLayer&, GfxPosition) {}
GfxPosition gfx_get_position(MachineLayer&) {
  return GfxPosition{};
}
Aspect gfx_aspect(MachineLayer&) {
  return Aspect{};
}
void gfx_set_clip(MachineLayer&, int16_t, int16_t, int16_t, int16_t) {}
void gfx_map_point(MachineLayer&, int16_t, int16_t) {}
void gfx_fill_run(MachineLayer&, uint16_t) {}
ScanResult gfx_scan_left(MachineLayer&) {
  return ScanResult{};
}
ScanResult gfx_scan_right(MachineLayer&, uint16_t skip) {
  ScanResult r;
  r.skip_left = skip;
  return r;
}

// The printers (0 LPT1: ... 2 LPT3:): their host targets; the status is the port's (0 ready,
// 1 unavailable, 4 an I/O error).
uint8_t printer_write_byte(MachineLayer& m, uint8_t printer, uint8_t b) {
  return static_cast<uint8_t>(m.hw.printer_port(printer).put(b));
}

constexpr MachineOps kOps = {
    com_open,           com_read_byte,    com_input_count, com_write_byte,   com_close,
    gfx_nothing,        gfx_nothing,      gfx_nothing,     gfx_step_clipped, gfx_read_pixel,
    gfx_nothing,        gfx_one,          gfx_block_begin, gfx_nothing,      gfx_nothing,
    gfx_colour,         gfx_nothing,      gfx_block_size,  gfx_one,          gfx_colour,
    gfx_set_position,   gfx_get_position, gfx_nothing,     gfx_step_clipped, gfx_aspect,
    gfx_set_clip,       gfx_map_point,    gfx_fill_run,    gfx_scan_left,    gfx_scan_right,
    printer_write_byte, machine_suspend,  machine_resume,  sound_request,    kbd_read,
};

// The order in which suspend saves the vectors and resume puts them back.
constexpr uint8_t kHookedVectors[5] = {vec::Timer, vec::TimerTick, vec::Keyboard, vec::Com1,
                                       vec::Com2};

}  // namespace

const MachineOps& machine_ops() {
  return kOps;
}

void machine_suspend(MachineLayer& m) {
  auto& irq = m.hw.interrupts;
  m.core->display_select();
  for (size_t i = 0; i < 5; ++i) m.suspended[i] = irq.vector(kHookedVectors[i]);
  irq.set_vector(vec::TimerTick, m.hw.memory.dword(kSavedTickVector));
  irq.set_vector(vec::Keyboard, irq.vector(vec::SavedKeyboard));
  irq.set_vector(vec::Timer, irq.vector(vec::SavedTimer));
  // No serial port can be open: 0Bh and 0Ch keep their vectors.
  m.core->update_cursor(2, 0, 0);
}

void machine_resume(MachineLayer& m) {
  auto& irq = m.hw.interrupts;
  // A resident program the child left behind on the tick becomes our hook's chain target.
  uint32_t tick_now = irq.vector(vec::TimerTick);
  if (tick_now != m.tick_handler) m.tick.previous = tick_now;
  for (size_t i = 0; i < 5; ++i) irq.set_vector(kHookedVectors[i], m.suspended[i]);
  m.core->display_select();
  m.core->update_cursor(2, 0, 0);
}

}  // namespace tarvic::machine
