#include "platform/pic.h"

namespace tarvic::platform {

uint8_t Pic::in(uint16_t port) {
  return port == kMask ? mask_ : lines_;  // 0x20 reads the lines that are up
}

void Pic::out(uint16_t port, uint8_t value) {
  if (port == kMask) {
    mask_ = value;
    return;
  }
  if (value == kEndOfInterrupt) {  // the line in service with the highest priority ends
    for (uint8_t n = 0; n < 8; ++n) {
      if (in_service_ & (1u << n)) {
        in_service_ = static_cast<uint8_t>(in_service_ & ~(1u << n));
        break;
      }
    }
  }
}

void Pic::set_line(uint8_t line, bool up) {
  uint8_t bit = static_cast<uint8_t>(1u << line);
  lines_ = static_cast<uint8_t>(up ? lines_ | bit : lines_ & ~bit);
}

void Pic::deliver(Interrupts& irq) {
  // Each line at most once a round, so that a handler that never ends its cause cannot hold
  // the machine.
  uint8_t done = 0;
  for (;;) {
    uint8_t due = static_cast<uint8_t>(lines_ & ~mask_ & ~in_service_ & ~done);
    if (!due) return;
    uint8_t n = 0;
    while (!(due & (1u << n))) ++n;
    // A line of higher priority in service holds the lower ones back.
    if (in_service_ && (in_service_ & ((1u << n) - 1))) return;
    done = static_cast<uint8_t>(done | (1u << n));
    in_service_ = static_cast<uint8_t>(in_service_ | (1u << n));
    irq.raise(static_cast<uint8_t>(kVectorBase + n));
  }
}

}  // namespace tarvic::platform
