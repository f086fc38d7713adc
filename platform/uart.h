// A serial port's UART of the 8250 family, eight registers from its base address:
//   +0 received byte (read) / byte to send (write); with the divisor latch bit, divisor low
//   +1 interrupt enable: bit 0 received data, 1 transmitter empty, 2 line status, 3 modem
//      status; with the divisor latch bit, divisor high
//   +2 interrupt identification (read): 1 nothing pending; 6 line status, 4 received data,
//      2 transmitter empty, 0 modem status, highest first
//   +3 line control: bits 0-1 word length - 5, 2 the longer stop setting, 3 parity on, 4 even,
//      5 stick parity, 7 divisor latch access
//   +4 modem control: 0 DTR, 1 RTS, 3 OUT2 (lets the interrupt reach the controller), 4 loop
//   +5 line status: 0 data ready, 1 overrun, 2 parity, 3 framing, 4 break, 5 holding register
//      empty, 6 transmitter empty
//   +6 modem status: 0-3 changes of CTS, DSR, ring, carrier since the last read; 4-7 the lines
//   +7 scratch
// The far side is a SerialLink. A byte written goes out at the next service of the machine,
// which also takes the next arrived byte while the received-byte register is empty.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/pic.h"
#include "platform/port_bus.h"
#include "platform/serial_link.h"

namespace tarvic::platform {

class Uart : public PortDevice {
 public:
  static constexpr uint32_t kClock = 115200;  // baud = kClock / divisor

  Uart(uint16_t base, uint8_t irq_line, Pic& pic, std::unique_ptr<SerialLink> link);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  // The machine's service: sends what waits, takes what arrived, follows the modem lines.
  void service();

  uint16_t base() const { return base_; }
  uint16_t divisor() const { return static_cast<uint16_t>(dlm_ << 8 | dll_); }
  uint8_t line_control() const { return lcr_; }
  uint8_t modem_control() const { return mcr_; }
  SerialLink& link() { return *link_; }

 private:
  uint8_t identify() const;
  void update_line();
  void update_modem_status();
  void configure_link();

  uint16_t base_;
  uint8_t irq_line_;
  Pic& pic_;
  std::unique_ptr<SerialLink> link_;
  uint8_t rbr_ = 0, thr_ = 0, ier_ = 0, lcr_ = 0, mcr_ = 0, scratch_ = 0;
  uint8_t lsr_ = 0x60, msr_ = 0;
  uint8_t dll_ = 0x0C, dlm_ = 0;
  bool holding_full_ = false, thre_pending_ = false;
};

}  // namespace tarvic::platform
