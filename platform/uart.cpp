#include "platform/uart.h"

namespace tarvic::platform {

namespace {
constexpr uint8_t kDataReady = 0x01, kErrorBits = 0x1E, kHoldingEmpty = 0x20,
                  kTransmitterEmpty = 0x40;
constexpr uint8_t kDivisorLatch = 0x80;
constexpr uint8_t kOut2 = 0x08, kLoop = 0x10;
constexpr uint8_t kNothingPending = 0x01;
}  // namespace

Uart::Uart(uint16_t base, uint8_t irq_line, Pic& pic, std::unique_ptr<SerialLink> link)
    : base_(base), irq_line_(irq_line), pic_(pic), link_(std::move(link)) {
  update_modem_status();
  msr_ &= 0xF0;  // no changes seen at power-on
}

uint8_t Uart::identify() const {
  if ((ier_ & 0x04) && (lsr_ & kErrorBits)) return 0x06;
  if ((ier_ & 0x01) && (lsr_ & kDataReady)) return 0x04;
  if ((ier_ & 0x02) && thre_pending_) return 0x02;
  if ((ier_ & 0x08) && (msr_ & 0x0F)) return 0x00;
  return kNothingPending;
}

void Uart::update_line() {
  pic_.set_line(irq_line_, (mcr_ & kOut2) && identify() != kNothingPending);
}

void Uart::update_modem_status() {
  uint8_t lines;
  if (mcr_ & kLoop) {  // the UART's own loop: RTS to CTS, DTR to DSR, OUT1 to ring, OUT2 to CD
    lines = static_cast<uint8_t>(((mcr_ & 0x02) << 3) | ((mcr_ & 0x01) << 5) |
                                 ((mcr_ & 0x04) << 4) | ((mcr_ & 0x08) << 4));
  } else {
    lines = static_cast<uint8_t>(link_->modem_status(mcr_) & 0xF0);
  }
  uint8_t changed = static_cast<uint8_t>((lines ^ msr_) & 0xF0);
  uint8_t deltas = static_cast<uint8_t>(changed >> 4);
  deltas &= static_cast<uint8_t>(~0x04);
  if ((msr_ & 0x40) && !(lines & 0x40)) deltas |= 0x04;  // the ring ended
  msr_ = static_cast<uint8_t>(lines | (msr_ & 0x0F) | deltas);
}

void Uart::configure_link() {
  if (divisor() != 0) link_->configure(kClock / divisor(), lcr_);
}

uint8_t Uart::in(uint16_t port) {
  uint8_t v = 0xFF;
  switch (port - base_) {
    case 0:
      if (lcr_ & kDivisorLatch) return dll_;
      v = rbr_;
      lsr_ &= static_cast<uint8_t>(~kDataReady);
      break;
    case 1:
      return (lcr_ & kDivisorLatch) ? dlm_ : ier_;
    case 2:
      v = identify();
      if (v == 0x02) thre_pending_ = false;  // reading the cause ends it
      break;
    case 3:
      return lcr_;
    case 4:
      return mcr_;
    case 5:
      v = lsr_;
      lsr_ &= static_cast<uint8_t>(~kErrorBits);
      break;
    case 6:
      update_modem_status();
      v = msr_;
      msr_ &= 0xF0;
      break;
    case 7:
      return scratch_;
  }
  update_line();
  return v;
}

void Uart::out(uint16_t port, uint8_t value) {
  switch (port - base_) {
    case 0:
      if (lcr_ & kDivisorLatch) {
        dll_ = value;
        break;
      }
      thr_ = value;
      holding_full_ = true;
      thre_pending_ = false;
      lsr_ &= static_cast<uint8_t>(~(kHoldingEmpty | kTransmitterEmpty));
      break;
    case 1:
      if (lcr_ & kDivisorLatch) {
        dlm_ = value;
        break;
      }
      // Enabling the empty-transmitter interrupt while the transmitter is empty raises it.
      if ((value & 0x02) && !(ier_ & 0x02) && (lsr_ & kHoldingEmpty)) thre_pending_ = true;
      ier_ = value & 0x0F;
      break;
    case 3: {
      bool latch_closed = (lcr_ & kDivisorLatch) && !(value & kDivisorLatch);
      lcr_ = value;
      if (latch_closed || !(value & kDivisorLatch)) configure_link();
      break;
    }
    case 4:
      mcr_ = value & 0x1F;
      update_modem_status();
      break;
    case 7:
      scratch_ = value;
      break;
    default:
      break;
  }
  update_line();
}

void Uart::service() {
  link_->poll();
  if (holding_full_) {
    holding_full_ = false;
    if (mcr_ & kLoop) {
      rbr_ = thr_;
      lsr_ |= kDataReady;
    } else {
      link_->send(thr_);
    }
    lsr_ |= kHoldingEmpty | kTransmitterEmpty;
    thre_pending_ = true;
  }
  // The far side holds its bytes until the port says it is ready (DTR up), as a modem or a
  // computer with handshaking does; nothing is lost before a program opens the port.
  LinkByte b;
  if (!(lsr_ & kDataReady) && (mcr_ & 0x01) && !(mcr_ & kLoop) && link_->receive(b)) {
    rbr_ = b.value;
    lsr_ = static_cast<uint8_t>(lsr_ | kDataReady | (b.errors & kErrorBits));
  }
  update_modem_status();
  update_line();
}

}  // namespace tarvic::platform
