/*
 * Turns register writes, memory addresses and commands into byte sequences on the display
 * processor's ports. The bytes have their meaning by position, so a sequence must not be broken by
 * other writes to the same port. Both vdp_wait and vdp_read_status leave their status register
 * selected.
 */
#include "machine/vdp_io.h"

namespace tarvic::machine {

void vdp_write_register(platform::PortBus& bus, uint8_t reg, uint8_t value) {
  bus.out8(vdp::kControl, value);
  bus.out8(vdp::kControl, static_cast<uint8_t>(0x80 + reg));
}

uint8_t vdp_read_status(platform::PortBus& bus, uint8_t reg) {
  vdp_write_register(bus, vdp::reg::StatusSelect, reg);
  return bus.in8(vdp::kControl);
}

// Address 0x1C123 for writing puts 7 in register 14, then sends 0x23 and 0x41.
void vdp_set_address(platform::PortBus& bus, uint32_t address, bool write) {
  vdp_write_register(bus, vdp::reg::Argument, 0);  // memory access goes to display memory
  vdp_write_register(bus, vdp::reg::AddressHigh, static_cast<uint8_t>((address >> 14) & 7));
  vdp_set_address_low(bus, address, write);
}

void vdp_set_address_low(platform::PortBus& bus, uint32_t address, bool write) {
  bus.out8(vdp::kControl, static_cast<uint8_t>(address));
  bus.out8(vdp::kControl, static_cast<uint8_t>(((address >> 8) & 0x3F) | (write ? 0x40 : 0)));
}

// Running out of reads returns just as a finished command does, so callers cannot tell the two
// apart.
void vdp_wait(platform::PortBus& bus) {
  vdp_write_register(bus, vdp::reg::StatusSelect, 2);
  for (uint32_t i = 0; i < vdp::kWaitReads; ++i) {
    if ((bus.in8(vdp::kControl) & vdp::kBusy) == 0) return;
  }
}

void vdp_command(platform::PortBus& bus, const VdpCommand& c, bool wait, uint8_t first) {
  vdp_write_register(bus, vdp::reg::Indirect, first);
  auto word = [&](uint16_t v) {
    bus.out8(vdp::kIndirect, static_cast<uint8_t>(v));
    bus.out8(vdp::kIndirect, static_cast<uint8_t>(v >> 8));
  };
  // The port advances one register per byte, so a start at 36 must leave out the four source
  // bytes.
  if (first == vdp::reg::SourceX) {
    word(c.sx);
    word(c.sy);
  }
  word(c.dx);
  word(c.dy);
  word(c.nx);
  word(c.ny);
  bus.out8(vdp::kIndirect, c.colour);
  bus.out8(vdp::kIndirect, c.argument);
  bus.out8(vdp::kIndirect, c.code);
  if (wait) vdp_wait(bus);
}

void vdp_stop(platform::PortBus& bus) {
  vdp_write_register(bus, vdp::reg::Command, vdp::cmd::Stop);
}

}  // namespace tarvic::machine
