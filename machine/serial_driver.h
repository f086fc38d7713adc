// The serial port driver behind MachineOps entries 1-5: interrupt-driven, with a transmit queue
// per port in the Workspace, a receive queue per port in the communications buffer, modem-line
// handshaking with time-outs, and the line errors the UART reports.
#pragma once
#include <cstdint>

#include "machine/machine_layer.h"
#include "machine/machine_ops.h"

namespace tarvic::machine {

// The communications buffer: a memory block of its own above the Workspace, port 0's receive
// queue (its header, then its bytes) first, port 1's after it.
inline constexpr uint16_t kComBufferSegment = 0x1C10;

// Status codes of the entries.
namespace comstatus {
inline constexpr uint8_t Ok = 0, Overflow = 1, Parity = 2, CsTimeout = 3, DsTimeout = 4,
                         CdTimeout = 5, Overrun = 6, Framing = 7, Broken = 0xFE, Absent = 0xFF,
                         LineBreak = 0xFF;
}  // namespace comstatus

uint8_t com_open(MachineLayer& m, const ComParams& p);
ComRead com_read_byte(MachineLayer& m, uint8_t port);
ComCount com_input_count(MachineLayer& m, uint8_t port);
uint8_t com_write_byte(MachineLayer& m, uint8_t port, uint8_t b);
uint8_t com_close(MachineLayer& m, uint8_t port);

// The line-control value com_open programs, or -1 when the parameters are refused.
int com_line_control(const ComParams& p);
// The divisor of a baud rate, 0 when the rate is not in the table.
uint16_t com_divisor(uint16_t baud);

}  // namespace tarvic::machine
