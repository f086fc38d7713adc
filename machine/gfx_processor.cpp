// The graphics primitives in the display processor's modes: points through the set-point and
// read-point commands, runs through one line command, GET rows and the PAINT scans through
// the stream-out command (each read of status register 7 is the next pixel), PUT rows through
// the stream-in command with a logic code. Streams are not paced: a pixel is one port access.
#include "machine/display.h"
#include "machine/gfx_kinds.h"
#include "machine/machine_layer.h"
#include "machine/vdp_io.h"

namespace tarvic::machine::processor {

namespace {

// Draws by giving commands to the display processor through its ports, with the cursor held as
// plain x and y in m.display. Single points and runs take one command each. Block rows and scans
// open a pixel stream, move one pixel per port access and end it with vdp_stop. The stream size
// set here is only an upper bound, so each stream must be stopped once the row or run is done.
constexpr uint16_t kStreamWidth = 511, kStreamHeight = 211;

// The PUT actions' logic codes: OR, AND, PRESET (inverted source), PSET, XOR.
constexpr uint8_t kLogic[5] = {2, 1, 4, 0, 3};

platform::PortBus& bus(MachineLayer& m) {
  return m.hw.ports;
}

// Starts streaming pixels out from (x, y), rightwards or leftwards, and selects status 7.
void stream_out(MachineLayer& m, uint16_t x, uint16_t y, bool leftwards) {
  VdpCommand c;
  c.sx = x;
  c.sy = y;
  c.nx = kStreamWidth;
  c.ny = kStreamHeight;
  c.argument = leftwards ? vdp::kLeftwards : 0;
  c.code = vdp::cmd::StreamOut;
  vdp_command(bus(m), c, false);
  // next_pixel reads the port without choosing a register, so status 7 has to stay selected while
  // the stream runs.
  vdp_write_register(bus(m), vdp::reg::StatusSelect, 7);
}

// Each call uses up a pixel, so callers keep the value and do not read again to test it twice.
uint8_t next_pixel(MachineLayer& m) {
  return bus(m).in8(vdp::kControl);
}

void line_run(MachineLayer& m, uint16_t x, uint16_t y, uint16_t n) {
  // The length is sent as n - 1, so a run of 0 would wrap to 65535.
  if (n == 0) return;
  VdpCommand c;
  c.dx = x;
  c.dy = y;
  c.nx = static_cast<uint16_t>(n - 1);
  c.colour = m.display.colour;
  c.code = vdp::cmd::Line;
  vdp_command(bus(m), c, true, vdp::reg::DestinationX);
}

}  // namespace

uint8_t read_pixel(MachineLayer& m) {
  VdpCommand c;
  c.sx = m.display.x;
  c.sy = m.display.y;
  c.code = vdp::cmd::ReadPoint;
  vdp_command(bus(m), c, false);
  return vdp_read_status(bus(m), 7);
}

void write_pixel(MachineLayer& m) {
  VdpCommand c;
  c.dx = m.display.x;
  c.dy = m.display.y;
  c.colour = m.display.colour;
  c.code = vdp::cmd::SetPoint;
  vdp_command(bus(m), c, false, vdp::reg::DestinationX);
}

void fill_run(MachineLayer& m, uint16_t n) {
  line_run(m, m.display.x, m.display.y, n);
}

void block_read_row(MachineLayer& m) {
  DisplayState& d = m.display;
  uint16_t pixels = static_cast<uint16_t>(d.block_row_bits / d.bits_per_pixel);
  // An empty row must return before a stream is opened.
  if (pixels == 0) return;
  stream_out(m, d.x, d.y, false);
  for (uint16_t i = 0; i < pixels; ++i) {
    uint8_t p = next_pixel(m);
    if (d.bits_per_pixel == 8) {
      set_workspace_byte(m, d.block_array++, p);
    } else if (!d.block_high_half) {
      // The low half is written first with the high half zero, so a block that ends on an odd
      // pixel leaves zero there.
      set_workspace_byte(m, d.block_array, static_cast<uint8_t>(p & 0x0F));
      d.block_high_half = true;
    } else {
      // Keeps the pixel already in the low half: 5 followed by 10 gives 0x05, then 0xA5. The phase
      // lasts from row to row, so after a row of 3 pixels the next row begins in a high half.
      uint8_t low = workspace_byte(m, d.block_array) & 0x0F;
      set_workspace_byte(m, d.block_array++, static_cast<uint8_t>(low | (p & 0x0F) << 4));
      d.block_high_half = false;
    }
  }
  vdp_stop(bus(m));
}

void block_write_row(MachineLayer& m) {
  DisplayState& d = m.display;
  uint16_t pixels = static_cast<uint16_t>(d.block_row_bits / d.bits_per_pixel);
  if (pixels == 0) return;
  // Gives the block's next pixel in the order block_read_row stored them, moving to the next byte
  // only after the high half.
  auto take = [&]() -> uint8_t {
    if (d.bits_per_pixel == 8) return workspace_byte(m, d.block_array++);
    uint8_t b = workspace_byte(m, d.block_array);
    if (!d.block_high_half) {
      d.block_high_half = true;
      return b & 0x0F;
    }
    d.block_high_half = false;
    ++d.block_array;
    return static_cast<uint8_t>(b >> 4);
  };
  VdpCommand c;
  c.dx = d.x;
  c.dy = d.y;
  c.nx = kStreamWidth;
  c.ny = kStreamHeight;
  // The first pixel travels with the command itself, which is why the loop below starts at 1.
  c.colour = take();
  // The processor combines each pixel with the screen itself, so combine_pixel is not needed.
  // kLogic is indexed by the action's number: Xor is 4 and adds 3 to the command.
  c.code = static_cast<uint8_t>(vdp::cmd::StreamIn + kLogic[static_cast<uint8_t>(d.block_action)]);
  vdp_command(bus(m), c, false, vdp::reg::DestinationX);
  // The indirect port stays on the colour register, so each byte sent is the next pixel.
  vdp_write_register(bus(m), vdp::reg::Indirect, vdp::kNoAdvance + vdp::reg::Colour);
  for (uint16_t i = 1; i < pixels; ++i) bus(m).out8(vdp::kIndirect, take());
  vdp_stop(bus(m));
}

ScanResult scan_left(MachineLayer& m) {
  DisplayState& d = m.display;
  ScanResult r;
  // With nothing to the left inside the clip, no stream is started.
  if (d.x <= d.clip_left) return r;
  stream_out(m, static_cast<uint16_t>(d.x - 1), d.y, true);
  int x = d.x - 1;
  while (x >= d.clip_left) {
    uint8_t p = next_pixel(m);
    if (p == d.border_colour) break;
    if (p != d.colour) r.changed = true;
    ++r.count;
    --x;
  }
  vdp_stop(bus(m));
  if (r.count > 0) {
    // With x at 100 and the border at 96, count is 3: the cursor moves to 97 and 97 to 99 are
    // painted. The stream is stopped first because the fill is a command of its own.
    d.x = static_cast<uint16_t>(d.x - r.count);
    fill_run(m, r.count);
  }
  return r;
}

// Works like the mapped scan but tracks x locally, so the cursor stays put if no start is found.
// From x 10 with skip 3, border at 10 and 15, the run starts at 11, count is 4, skip_left is 2 and
// the cursor ends at 15.
ScanResult scan_right(MachineLayer& m, uint16_t skip) {
  DisplayState& d = m.display;
  ScanResult r;
  stream_out(m, d.x, d.y, false);
  int x = d.x;
  uint8_t p = next_pixel(m);
  while (p == d.border_colour) {
    if (skip <= 1 || x >= d.clip_right) {
      vdp_stop(bus(m));
      return r;
    }
    --skip;
    ++x;
    p = next_pixel(m);
  }
  r.start = GfxPosition{static_cast<uint16_t>(x), d.y};
  while (x <= d.clip_right && p != d.border_colour) {
    if (p != d.colour) r.changed = true;
    ++r.count;
    // Beyond the right edge no pixel is read; p keeps its old value and the test on x ends the
    // loop.
    if (++x <= d.clip_right) p = next_pixel(m);
  }
  vdp_stop(bus(m));
  r.skip_left = skip;
  line_run(m, r.start.a, d.y, r.count);
  d.x = static_cast<uint16_t>(x);
  return r;
}

}  // namespace tarvic::machine::processor
