// The display processor as the machine layer drives it: through its ports only. A register is
// written as the value then 0x80 + its number on the control port; a memory address as its
// low 8 bits then bits 8-13 (+ 0x40 for a write) after register 14 took bits 14-16; a status
// register is read by naming it in register 15 and reading the control port. Commands are set
// up through the indirect port: register 17 names the first register, then the values follow.
#pragma once
#include <cstdint>

#include "platform/port_bus.h"

namespace tarvic::machine {

namespace vdp {
inline constexpr uint16_t kData = 0x3C0, kControl = 0x3C1, kIndirect = 0x3C3;

namespace reg {
inline constexpr uint8_t PatternName = 2, Backdrop = 7, AddressHigh = 14, StatusSelect = 15,
                         Indirect = 17, SourceX = 32, DestinationX = 36, Colour = 44, Argument = 45,
                         Command = 46;
}  // namespace reg
// Register 17 with this bit keeps its register number after each write.
inline constexpr uint8_t kNoAdvance = 0x80;

namespace cmd {
inline constexpr uint8_t Stop = 0x00, ReadPoint = 0x40, SetPoint = 0x50, Line = 0x70,
                         StreamOut = 0xA0, StreamIn = 0xB0, ByteFill = 0xC0, ByteCopy = 0xD0;
}  // namespace cmd
// Register 45 directions.
inline constexpr uint8_t kLeftwards = 0x04, kUpwards = 0x08;
// Status register 2 bit 0: a command is in progress.
inline constexpr uint8_t kBusy = 0x01;
inline constexpr uint32_t kWaitReads = 65536;
}  // namespace vdp

void vdp_write_register(platform::PortBus& bus, uint8_t reg, uint8_t value);
uint8_t vdp_read_status(platform::PortBus& bus, uint8_t reg);
// Points the data port at a 17-bit display-memory address, for reading or for writing.
void vdp_set_address(platform::PortBus& bus, uint32_t address, bool write);
// The same when register 45 is already 0 and register 14 already holds bits 14-16: only
// the two address bytes (text output streams a cell's lines this way).
void vdp_set_address_low(platform::PortBus& bus, uint32_t address, bool write);
// Reads status register 2 until the command has ended, giving up after 65 536 reads.
void vdp_wait(platform::PortBus& bus);

// A command's registers 32-46.
struct VdpCommand {
  uint16_t sx = 0, sy = 0, dx = 0, dy = 0, nx = 0, ny = 0;
  uint8_t colour = 0, argument = 0, code = 0;
};
// Sends registers 32-46 (the last one starts the command) and waits for its end if asked.
// A command without a source starts at register 36: its source registers are left as they are.
void vdp_command(platform::PortBus& bus, const VdpCommand& c, bool wait,
                 uint8_t first = vdp::reg::SourceX);
// Stops a stream command early.
void vdp_stop(platform::PortBus& bus);

}  // namespace tarvic::machine
