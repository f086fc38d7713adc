// The I/O port space of the stand-in machine: in8/out8 dispatch to the device that decodes the
// port. A port that no device decodes reads as an open bus (0xFF) and ignores writes, as on the
// real bus. Devices attach themselves to the ports they decode when they are built.
#pragma once
#include <cstdint>
#include <vector>

namespace tarvic::platform {

// A device behind one or more ports. It owns its registers and says what each port does.
class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t in(uint16_t port) = 0;
  virtual void out(uint16_t port, uint8_t value) = 0;
};

class PortBus {
 public:
  static constexpr uint8_t kOpenBus = 0xFF;

  // The device decodes ports first..last (inclusive). A later attachment of the same port wins,
  // so a test can put a device in front of another. The device must outlive the bus's use.
  void attach(uint16_t first, uint16_t last, PortDevice& device);
  void detach(PortDevice& device);

  uint8_t in8(uint16_t port);
  void out8(uint16_t port, uint8_t value);
  // Whether any device decodes the port.
  bool decoded(uint16_t port) const { return find(port) != nullptr; }

 private:
  struct Range {
    uint16_t first, last;
    PortDevice* device;
  };
  PortDevice* find(uint16_t port) const;
  std::vector<Range> ranges_;  // a handful of devices: searched newest first
};

}  // namespace tarvic::platform
