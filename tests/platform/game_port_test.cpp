// The game port as a program sees it at 0x201: the axis bits after a write, the buttons, and a
// joystick that is not attached.
#include "platform/game_port.h"

#include <gtest/gtest.h>

namespace tarvic::platform {
namespace {

class GamePortTest : public testing::Test {
 protected:
  PortBus bus;
  GamePort port{bus};
  // Reads until bit `bit` drops; the number of reads that still showed it set.
  int reads_while_set(uint8_t bit) {
    int n = 0;
    while ((bus.in8(GamePort::kPort) & bit) && n < 1000) ++n;
    return n;
  }
};

TEST_F(GamePortTest, NothingAttachedReadsAllOnes) {
  EXPECT_EQ(bus.in8(GamePort::kPort), 0xFF);
  bus.out8(GamePort::kPort, 0);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(bus.in8(GamePort::kPort), 0xFF);
}

TEST_F(GamePortTest, AnAxisBitStaysSetForItsPositionInReads) {
  port.set_joystick(0, {.attached = true, .x = 50, .y = 120});
  EXPECT_EQ(bus.in8(GamePort::kPort) & 0x0F, 0x0C);  // before a write: A's one-shots idle
  bus.out8(GamePort::kPort, 0);
  EXPECT_EQ(reads_while_set(0x01), 50);
  bus.out8(GamePort::kPort, 0);
  EXPECT_EQ(reads_while_set(0x02), 120);
  EXPECT_EQ(bus.in8(GamePort::kPort) & 0x0F, 0x0C);  // B is not attached: its bits stay 1
}

TEST_F(GamePortTest, ButtonsReadZeroWhilePressed) {
  port.set_joystick(0, {.attached = true, .button2 = true});
  port.set_joystick(1, {.attached = true, .button1 = true});
  EXPECT_EQ(bus.in8(GamePort::kPort) & 0xF0, 0xF0 & ~0x20 & ~0x40);
}

TEST_F(GamePortTest, APressReleasedBeforeAnyReadIsSeenOnce) {
  port.set_joystick(0, {.attached = true, .button1 = true});
  port.set_joystick(0, {.attached = true});
  EXPECT_EQ(bus.in8(GamePort::kPort) & 0x10, 0);
  EXPECT_EQ(bus.in8(GamePort::kPort) & 0x10, 0x10);
}

}  // namespace
}  // namespace tarvic::platform
