// The far side of a serial port: what the UART's wires are plugged into on the host. A link
// moves bytes both ways without blocking and reports the modem lines the far side drives.
//
//   loop               a loopback plug: what is sent comes back; RTS drives CTS, DTR drives
//                      DSR and carrier detect
//   pty                a pseudo-terminal whose path is printed on standard error, for another
//                      program to open
//   tcp:HOST:PORT      a TCP connection made at start-up
//   listen:PORT        one TCP connection accepted on the loopback address
//   /dev/...           a host serial device, set up from the UART's line settings
//
// Over a connection, CTS, DSR and carrier detect are up while the far side is there and drop
// when it goes away.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace tarvic::platform {

// Modem status bits, as the UART's modem status register holds them.
namespace modem {
inline constexpr uint8_t kCts = 0x10, kDsr = 0x20, kRing = 0x40, kCarrier = 0x80;
// Modem control bits.
inline constexpr uint8_t kDtr = 0x01, kRts = 0x02;
}  // namespace modem

// A received byte and the line errors it came with (line status bits 1-4: overrun, parity,
// framing, break).
struct LinkByte {
  uint8_t value = 0;
  uint8_t errors = 0;
};

class SerialLink {
 public:
  virtual ~SerialLink() = default;
  // The next byte that has arrived; false when none has.
  virtual bool receive(LinkByte& b) = 0;
  // Sends a byte; a link whose far side has gone drops it.
  virtual void send(uint8_t b) = 0;
  // The modem lines the far side drives, given the ones the UART drives.
  virtual uint8_t modem_status(uint8_t modem_control) = 0;
  // The UART's line settings changed (host devices follow them).
  virtual void configure(uint32_t /*baud*/, uint8_t /*line_control*/) {}
  // Looks at the host side (accepts a waiting connection, notices a far side that left).
  virtual void poll() {}
};

// Makes the link a --comN value names (`name` is the port's, for what it prints); nullptr with a
// one-line message in `error`.
std::unique_ptr<SerialLink> make_serial_link(const std::string& spec, const std::string& name,
                                             std::string& error);

}  // namespace tarvic::platform
