/*
 * Drives two UART ports by interrupt. com_open hooks the port's vector, lays out its queues and
 * programs the chip; from then on serial_interrupt moves received bytes into the receive queue and
 * feeds the transmitter from the transmit queue. The entry functions share ComPortState and the
 * queues with that handler, and the handler gets its turn when a wait loop services interrupts.
 * com_close drains the transmit queue, then puts the vector back.
 */
#include "machine/serial_driver.h"

#include <unistd.h>

#include "machine/byte_queue.h"

namespace tarvic::machine {

namespace {

namespace reg {
inline constexpr uint16_t Data = 0, InterruptEnable = 1, Identify = 2, LineControl = 3,
                          ModemControl = 4, LineStatus = 5, ModemStatus = 6;
}  // namespace reg
constexpr uint8_t kDtr = 0x01, kRts = 0x02, kOut2 = 0x08;
constexpr uint8_t kCts = 0x10, kDsr = 0x20, kCarrier = 0x80;
constexpr uint16_t kTransmitSize = 128;
constexpr uint8_t kVector[2] = {platform::vec::Com1, platform::vec::Com2};
constexpr uint8_t kPicBit[2] = {0x10, 0x08};

// The divisor is 115200 / baud, rounded down: 9600 gives 12 (0x000C), 110 gives 1047 (0x0417).
struct Baud {
  uint16_t baud, divisor;
};
constexpr Baud kBaudTable[] = {{75, 0x0600},   {110, 0x0417},  {150, 0x0300},  {300, 0x0180},
                               {600, 0x00C0},  {1200, 0x0060}, {1800, 0x0040}, {2400, 0x0030},
                               {4800, 0x0018}, {9600, 0x000C}, {19200, 0x0006}};

uint8_t in(MachineLayer& m, const ComPortState& s, uint16_t r) {
  return m.hw.ports.in8(static_cast<uint16_t>(s.base + r));
}
void out(MachineLayer& m, const ComPortState& s, uint16_t r, uint8_t v) {
  m.hw.ports.out8(static_cast<uint16_t>(s.base + r), v);
}

// A ByteQueue is only a view: the queue's state lives in machine memory, so the handler and a
// waiting writer see the same queue through separate objects.
ByteQueue transmit_queue(MachineLayer& m, uint8_t port) {
  return ByteQueue(m.memory_window(m.workspace_segment), m.com_transmit_queue[port]);
}
ByteQueue receive_queue(MachineLayer& m, uint8_t port) {
  return ByteQueue(m.memory_window(m.com[port].rx_segment), 0);
}

// The required lines that are down, as the time-out status of the first of them (CTS, DSR,
// CD), or Ok.
uint8_t lines_down(const ComPortState& s) {
  // A time-out of 0 means the line is not required, so a line found down here has a time-out of at
  // least 1.
  if (s.cs_timeout && !(s.modem_status & kCts)) return comstatus::CsTimeout;
  if (s.ds_timeout && !(s.modem_status & kDsr)) return comstatus::DsTimeout;
  if (s.cd_timeout && !(s.modem_status & kCarrier)) return comstatus::CdTimeout;
  return comstatus::Ok;
}
uint16_t timeout_of(const ComPortState& s, uint8_t status) {
  return status == comstatus::CsTimeout   ? s.cs_timeout
         : status == comstatus::DsTimeout ? s.ds_timeout
                                          : s.cd_timeout;
}

// One pass of a wait: the interrupts are serviced and the core looks at the keyboard. False
// when the break key ended the wait.
bool wait_step(MachineLayer& m) {
  platform::service_interrupts(m.hw);
  return !(m.break_poll && m.break_poll());
}

// Waits until every required line is up. A time-out unit is a millisecond of the host clock
// (one pass on the virtual clock, where the wait is repeatable).
uint8_t wait_for_lines(MachineLayer& m, uint8_t port, bool give_up = true) {
  ComPortState& s = m.com[port];
  // Each time unit makes 11 passes. With a time-out of 3, units 0 to 2 run in full and the first
  // failed check of unit 3 gives up. The count runs on when a different line becomes the one that
  // is down. With give_up false, only the lines coming up or the break key end the wait.
  for (uint32_t t = 0;; ++t) {
    for (int check = 0; check < 11; ++check) {
      if (!wait_step(m)) return comstatus::Broken;
      uint8_t down = lines_down(s);
      if (down == comstatus::Ok) return comstatus::Ok;
      if (give_up && t >= timeout_of(s, down)) return down;
    }
    if (!m.hw.clock.is_virtual()) ::usleep(1000);
  }
}

// Sends the next queued byte, or marks the transmitter idle.
void send_next(MachineLayer& m, uint8_t port) {
  ComPortState& s = m.com[port];
  ByteQueue tq = transmit_queue(m, port);
  // The transmitter goes idle only when the queue is empty; com_write_byte relies on this to keep
  // bytes in order.
  if (tq.count() == 0) {
    s.transmitter_busy = false;
    return;
  }
  out(m, s, reg::Data, queue_get(tq));
}

void received(MachineLayer& m, uint8_t port) {
  ComPortState& s = m.com[port];
  // Bits 1 to 4 are overrun, parity, framing and break. They belong to the byte waiting in the
  // data register, so they are read before it.
  uint8_t errors = in(m, s, reg::LineStatus) & 0x1E;
  // A parity error alone counts only with PE on a port that has parity.
  if (errors == 0x04 && !(s.parity_check && s.parity_field != 0)) errors = 0;
  uint8_t b = in(m, s, reg::Data);
  if (errors) {
    s.line_errors |= errors;
    // A damaged byte is still queued, marked by its top bit; the error itself is held for the
    // whole port, not for the byte.
    b |= 0x80;
  }
  ByteQueue rq = receive_queue(m, port);
  // When the queue is full the new byte is dropped and the older ones stay.
  if (rq.free() == 0)
    s.overflow = true;
  else
    queue_put(rq, b);
  m.raise_attention();
}

void modem_changed(MachineLayer& m, uint8_t port) {
  ComPortState& s = m.com[port];
  s.modem_status = in(m, s, reg::ModemStatus);
  if (lines_down(s) != comstatus::Ok) {
    s.stalled = true;
    return;
  }
  // While the port was stalled, a transmitter-empty interrupt was acknowledged without sending
  // anything, and it will not come again by itself. Sending has to be restarted here if the
  // holding register is empty (0x20); if it is not, the interrupt still to come carries on.
  if (!s.stalled) return;
  s.stalled = false;
  if (s.transmitter_busy && (in(m, s, reg::LineStatus) & 0x20)) send_next(m, port);
}

// The port's interrupt handler: every pending cause, then the end of the interrupt.
void serial_interrupt(MachineLayer& m, uint8_t port) {
  ComPortState& s = m.com[port];
  // Reading the identify register until bit 0 is set handles causes that arrive together; the
  // limit of 64 keeps a cause that never clears from hanging the machine.
  for (int guard = 0; guard < 64; ++guard) {
    uint8_t id = in(m, s, reg::Identify);
    if (id & 1) break;
    switch (id & 0x06) {
      case 0x06:
        s.line_errors |= in(m, s, reg::LineStatus) & 0x1E;
        break;
      case 0x04:
        received(m, port);
        break;
      case 0x02:
        if (!s.stalled) send_next(m, port);
        break;
      default:
        modem_changed(m, port);
        break;
    }
  }
  m.hw.ports.out8(platform::Pic::kCommand, platform::Pic::kEndOfInterrupt);
}

}  // namespace

uint16_t com_divisor(uint16_t baud) {
  for (const Baud& b : kBaudTable)
    if (b.baud == baud) return b.divisor;
  return 0;
}

int com_line_control(const ComParams& p) {
  // Eight data bits leave no room for parity, and four are accepted only with it.
  if ((p.data_bits == 8 && p.parity != 0) || (p.data_bits == 4 && p.parity == 0)) return -1;
  if (p.data_bits < 4 || p.data_bits > 8 || p.parity > 4) return -1;
  // Four data bits have no setting of their own: they go as five, with the parity asked for.
  uint8_t word = static_cast<uint8_t>(p.data_bits < 5 ? 0 : p.data_bits - 5);
  // Parity 0 to 4 becomes 0, 1, 3, 5, 7: none, odd, even, mark, space. Seven data bits with parity
  // 2 and stop_bits 0 give 3 * 8 + 0 + 2 = 0x1A.
  uint8_t parity = static_cast<uint8_t>(p.parity <= 1 ? p.parity : 2 * p.parity - 1);
  uint8_t stop = p.stop_bits >= 1 ? 1 : 0;
  return parity * 8 + stop * 4 + word;
}

uint8_t com_open(MachineLayer& m, const ComParams& p) {
  if (p.port > 1) return comstatus::Absent;
  // The BIOS data area holds the port addresses as words from 0x400; 0 means no such port.
  uint16_t base = m.hw.memory.word(0x400 + 2u * p.port);
  if (base == 0) return comstatus::Absent;
  ComPortState& s = m.com[p.port];
  s.base = base;
  out(m, s, reg::ModemControl, 0);
  out(m, s, reg::InterruptEnable, 0);
  auto& irq = m.hw.interrupts;
  // The routine is registered once and reused by later opens. It holds a reference to the layer,
  // which must outlive it.
  if (!s.handler) {
    uint8_t port = p.port;
    s.handler = irq.add_routine(kCodeSegment, [&m, port] { serial_interrupt(m, port); });
  }
  // Opening a port that is already open must not save the driver's own handler as the vector to
  // restore.
  if (!s.open) s.saved_vector = irq.vector(kVector[p.port]);
  irq.set_vector(kVector[p.port], s.handler);
  m.hw.ports.out8(platform::Pic::kMask,
                  static_cast<uint8_t>(m.hw.ports.in8(platform::Pic::kMask) & ~kPicBit[p.port]));
  s.open = true;

  ByteQueue tq = transmit_queue(m, p.port);
  uint16_t tq_buffer = static_cast<uint16_t>(tq.header() + ByteQueue::kHeaderSize);
  tq.init(tq_buffer, kTransmitSize);
  // Port 1's queue follows port 0's in the communications buffer, each header first.
  uint16_t paragraphs =
      static_cast<uint16_t>((ByteQueue::kHeaderSize + m.com_buffer_size + 15) / 16);
  // The size is rounded up to whole paragraphs so that port 1 can start on a segment. With a
  // 14-byte header and a 256-byte buffer that is 17 paragraphs, putting port 1 at 0x1C21.
  s.rx_segment = static_cast<uint16_t>(kComBufferSegment + p.port * paragraphs);
  receive_queue(m, p.port).init(ByteQueue::kHeaderSize, m.com_buffer_size);

  s.rts_suppress = (p.options & 0x02) ? 2 : 0;
  s.parity_check = (p.options & 0x08) != 0;
  s.cd_timeout = p.cd_timeout;
  s.ds_timeout = p.dsr_timeout;
  // CTS is not required while opening; the caller's time-out takes effect after the wait below.
  s.cs_timeout = 0;
  s.transmitter_busy = s.stalled = s.overflow = false;
  s.line_errors = 0;

  int lcr = com_line_control(p);
  uint16_t divisor = com_divisor(p.baud);
  // The vector and the interrupt mask are already changed, so a refusal goes through com_close to
  // undo them. The queue is empty and the transmitter idle, so the close does not wait.
  if (lcr < 0 || divisor == 0) {
    com_close(m, p.port);
    return comstatus::Absent;
  }
  s.parity_field = static_cast<uint8_t>((lcr >> 3) & 7);
  s.word_field = static_cast<uint8_t>(lcr & 7);
  // With bit 7 set, registers 0 and 1 take the divisor; writing the real line control afterwards
  // turns them back into data and interrupt enable.
  out(m, s, reg::LineControl, 0x80);
  out(m, s, reg::InterruptEnable, static_cast<uint8_t>(divisor >> 8));
  out(m, s, reg::Data, static_cast<uint8_t>(divisor));
  out(m, s, reg::LineControl, static_cast<uint8_t>(lcr));
  for (int i = 0; i < 65536; ++i) in(m, s, reg::Data);  // stale input goes
  // The first read clears the change bits, so that the second gives the plain line levels.
  in(m, s, reg::ModemStatus);
  s.modem_status = in(m, s, reg::ModemStatus);
  uint8_t mcr = kDtr | kOut2;
  if (!s.rts_suppress) mcr |= kRts;
  out(m, s, reg::ModemControl, mcr);
  // Receive, transmitter-empty and modem-status interrupts are on; line status is not, so errors
  // are picked up with each received byte.
  out(m, s, reg::InterruptEnable, 0x0B);
  in(m, s, reg::Identify);
  s.modem_status = in(m, s, reg::ModemStatus);

  uint8_t status = wait_for_lines(m, p.port);
  s.cs_timeout = p.cts_timeout;
  return status;
}

ComRead com_read_byte(MachineLayer& m, uint8_t port) {
  ComPortState& s = m.com[port];
  ComRead r;
  // Errors come before data and take no byte from the queue. One call reports a single error, the
  // first in this order, and clears the rest along with any overflow.
  if (s.line_errors) {
    uint8_t e = s.line_errors;
    r.status = (e & 0x02)   ? comstatus::Overrun
               : (e & 0x04) ? comstatus::Parity
               : (e & 0x08) ? comstatus::Framing
                            : comstatus::LineBreak;
    s.line_errors = 0;
    s.overflow = false;
    return r;
  }
  if (s.overflow) {
    s.overflow = false;
    r.status = comstatus::Overflow;
    return r;
  }
  if (!s.open) return r;
  ByteQueue rq = receive_queue(m, port);
  if (rq.count() == 0) return r;
  r.no_data = false;
  r.byte = queue_get(rq);
  return r;
}

ComCount com_input_count(MachineLayer& m, uint8_t port) {
  if (!m.com[port].open) return ComCount{};
  ByteQueue rq = receive_queue(m, port);
  return ComCount{rq.free(), rq.count()};
}

uint8_t com_write_byte(MachineLayer& m, uint8_t port, uint8_t b) {
  ComPortState& s = m.com[port];
  if (!s.open) return comstatus::Absent;
  if (uint8_t st = wait_for_lines(m, port)) return st;
  ByteQueue tq = transmit_queue(m, port);
  // This wait has no time-out of its own: the handler makes room as it sends, or the break key
  // ends it. The lines are checked again afterwards because they may have dropped meanwhile.
  while (tq.free() == 0)
    if (!wait_step(m)) return comstatus::Broken;
  if (uint8_t st = wait_for_lines(m, port)) return st;
  // An idle transmitter implies an empty queue, so the byte can go straight to the chip, and its
  // transmitter-empty interrupt starts the draining of whatever is queued next.
  if (!s.transmitter_busy) {
    s.transmitter_busy = true;
    out(m, s, reg::Data, b);
  } else {
    queue_put(tq, b);
  }
  return comstatus::Ok;
}

uint8_t com_close(MachineLayer& m, uint8_t port) {
  ComPortState& s = m.com[port];
  if (!s.open) return comstatus::Ok;
  ByteQueue tq = transmit_queue(m, port);
  // Queued output is sent in full however long the lines stay down; the break key abandons it, and
  // the reset below discards what is left.
  while (tq.count() != 0 || s.transmitter_busy) {
    if (wait_for_lines(m, port, false) == comstatus::Broken) break;
    if (!wait_step(m)) break;
  }
  for (int i = 0; i < 4; ++i) platform::service_serial(m.hw);  // the last byte leaves the wire
  out(m, s, reg::ModemControl, 0);
  queue_reset(tq, static_cast<uint16_t>(tq.header() + ByteQueue::kHeaderSize));
  out(m, s, reg::InterruptEnable, 0);
  // The interrupt is masked again only if it was masked at start-up.
  if (m.startup_pic_mask & kPicBit[port]) {
    m.hw.ports.out8(platform::Pic::kMask,
                    static_cast<uint8_t>(m.hw.ports.in8(platform::Pic::kMask) | kPicBit[port]));
  }
  m.hw.interrupts.set_vector(kVector[port], s.saved_vector);
  s.saved_vector = 0;
  s.open = false;
  s.line_errors = 0;
  s.overflow = false;
  s.transmitter_busy = false;
  return comstatus::Ok;
}

}  // namespace tarvic::machine
