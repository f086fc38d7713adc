// The port bus: dispatch by port range, the open bus, the newest attachment first.
#include "platform/port_bus.h"

#include <gtest/gtest.h>

namespace tarvic::platform {
namespace {

// Each read adds the port's low two bits to the value, so one number shows both which device
// answered and on which port.
class Register : public PortDevice {
 public:
  explicit Register(uint8_t v) : value(v) {}
  uint8_t in(uint16_t port) override { return static_cast<uint8_t>(value + (port & 3)); }
  void out(uint16_t port, uint8_t v) override {
    last_port = port;
    value = v;
  }
  uint8_t value;
  uint16_t last_port = 0;
};

TEST(PortBus, UndecodedPortsAreAnOpenBus) {
  PortBus bus;
  EXPECT_EQ(bus.in8(0x3DA), 0xFF);
  bus.out8(0x3DA, 1);  // goes nowhere
  EXPECT_FALSE(bus.decoded(0x3DA));
}

TEST(PortBus, DispatchesByRange) {
  PortBus bus;
  Register a(0x10), b(0x40);
  bus.attach(0x3C0, 0x3C3, a);
  bus.attach(0x3C8, 0x3CA, b);
  EXPECT_EQ(bus.in8(0x3C0), 0x10);
  EXPECT_EQ(bus.in8(0x3C3), 0x13);
  EXPECT_EQ(bus.in8(0x3C4), 0xFF);
  // 0x3CA & 3 is 2, so b answers 0x40 + 2.
  EXPECT_EQ(bus.in8(0x3CA), 0x42);
  bus.out8(0x3C9, 0x20);
  EXPECT_EQ(b.last_port, 0x3C9);
  EXPECT_EQ(b.value, 0x20);
  // The write to 0x3C9 must reach b alone.
  EXPECT_EQ(a.value, 0x10);
}

TEST(PortBus, NewestAttachmentWinsUntilDetached) {
  PortBus bus;
  Register a(0x10), b(0x40);
  bus.attach(0x3C0, 0x3C3, a);
  // b overlaps a on 0x3C0 only, so 0x3C1 still reads 0x10 + 1 from a. Detaching b must uncover a
  // again, not leave an open bus.
  bus.attach(0x3C0, 0x3C0, b);
  EXPECT_EQ(bus.in8(0x3C0), 0x40);
  EXPECT_EQ(bus.in8(0x3C1), 0x11);
  bus.detach(b);
  EXPECT_EQ(bus.in8(0x3C0), 0x10);
  bus.detach(a);
  EXPECT_FALSE(bus.decoded(0x3C0));
}

}  // namespace
}  // namespace tarvic::platform
