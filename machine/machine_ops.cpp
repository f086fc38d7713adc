// The stand-in machine's MachineOps table, and the SHELL suspend and resume entries.
#include "machine/machine_ops.h"

#include "machine/display.h"
#include "machine/gfx_ops.h"
#include "machine/serial_driver.h"
#include "machine/sound.h"

namespace tarvic::machine {

namespace vec = platform::vec;

namespace {


// The printers (0 LPT1: ... 2 LPT3:): their host targets; the status is the port's (0 ready,
// 1 unavailable, 4 an I/O error).
uint8_t printer_write_byte(MachineLayer& m, uint8_t printer, uint8_t b) {
  return static_cast<uint8_t>(m.hw.printer_port(printer).put(b));
}

constexpr MachineOps kOps = {
    com_open,
    com_read_byte,
    com_input_count,
    com_write_byte,
    com_close,
    gfx_step_right,
    gfx_step_left,
    gfx_step_up,
    gfx_step_up_clipped,
    gfx_read_pixel,
    gfx_write_pixel,
    gfx_bits_per_pixel,
    gfx_block_begin,
    gfx_block_read_row,
    gfx_block_write_row,
    gfx_set_border_colour,
    gfx_row_limits,
    gfx_block_size,
    gfx_plane_count,
    gfx_set_colour,
    gfx_set_position,
    gfx_get_position,
    gfx_step_down,
    gfx_step_down_clipped,
    gfx_aspect,
    gfx_set_clip,
    gfx_map_point,
    gfx_fill_run,
    gfx_scan_left,
    gfx_scan_right,
    printer_write_byte,
    machine_suspend,
    machine_resume,
    sound_request,
    kbd_read,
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
  display_select_adapter(m);
  for (size_t i = 0; i < 5; ++i) m.suspended[i] = irq.vector(kHookedVectors[i]);
  irq.set_vector(vec::TimerTick, m.hw.memory.dword(kSavedTickVector));
  irq.set_vector(vec::Keyboard, irq.vector(vec::SavedKeyboard));
  irq.set_vector(vec::Timer, irq.vector(vec::SavedTimer));
  // An open serial port gives its vector back to what was there before the driver.
  if (m.com[0].open) irq.set_vector(vec::Com1, m.com[0].saved_vector);
  if (m.com[1].open) irq.set_vector(vec::Com2, m.com[1].saved_vector);
  m.core->update_cursor(2, 0, 0);
}

void machine_resume(MachineLayer& m) {
  auto& irq = m.hw.interrupts;
  // A resident program the child left behind on the tick becomes our hook's chain target.
  uint32_t tick_now = irq.vector(vec::TimerTick);
  if (tick_now != m.tick_handler) m.tick.previous = tick_now;
  for (size_t i = 0; i < 5; ++i) irq.set_vector(kHookedVectors[i], m.suspended[i]);
  display_select(m);
  m.core->update_cursor(2, 0, 0);
}

}  // namespace tarvic::machine
