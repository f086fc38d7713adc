// The interrupt controller of the stand-in machine, ports 0x20 (commands: 0x20 ends the
// interrupt in service) and 0x21 (the mask: a set bit keeps its line's interrupt from the
// processor). Devices raise and lower their lines; `deliver` runs the handler of every line
// that is up, not masked and not already in service, highest priority (lowest line) first,
// at the points where the machine services interrupts. The timer and keyboard lines are
// delivered by the machine's tick and key services directly and never pass through here.
#pragma once
#include <cstdint>

#include "platform/interrupts.h"
#include "platform/port_bus.h"

namespace tarvic::platform {

class Pic : public PortDevice {
 public:
  static constexpr uint16_t kCommand = 0x20, kMask = 0x21;
  static constexpr uint8_t kEndOfInterrupt = 0x20;
  static constexpr uint8_t kVectorBase = 0x08;  // line n interrupts through vector 8 + n

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  void set_line(uint8_t line, bool up);
  // Runs the handlers that are due; a handler that leaves its line up without ending the
  // interrupt is not entered again until it does.
  void deliver(Interrupts& irq);

  uint8_t mask() const { return mask_; }
  uint8_t in_service() const { return in_service_; }

 private:
  // At power-on the timer and keyboard lines are open, the others masked, as the BIOS leaves
  // them.
  uint8_t mask_ = 0xBC;
  uint8_t lines_ = 0, in_service_ = 0;
};

}  // namespace tarvic::platform
