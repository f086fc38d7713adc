/*
 * Port reads and writes both go through one search of the attached ranges, newest first, so
 * detaching a device uncovers any older range it overlapped.
 */
#include "platform/port_bus.h"

#include <vector>

namespace tarvic::platform {

void PortBus::attach(uint16_t first, uint16_t last, PortDevice& device) {
  ranges_.push_back(Range{first, last, &device});
}

void PortBus::detach(PortDevice& device) {
  // Matches by object identity, so every range the device was attached with goes at once.
  std::erase_if(ranges_, [&](const Range& r) { return r.device == &device; });
}

PortDevice* PortBus::find(uint16_t port) const {
  for (auto r = ranges_.rbegin(); r != ranges_.rend(); ++r) {
    if (port >= r->first && port <= r->last) return r->device;
  }
  return nullptr;
}

uint8_t PortBus::in8(uint16_t port) {
  PortDevice* d = find(port);
  return d ? d->in(port) : kOpenBus;
}

void PortBus::out8(uint16_t port, uint8_t value) {
  if (PortDevice* d = find(port)) d->out(port, value);
}

}  // namespace tarvic::platform
