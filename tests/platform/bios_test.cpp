// The BIOS keyboard buffer in the data area, and the timer's tick count.
#include "platform/bios.h"

#include <gtest/gtest.h>

#include "platform/machine.h"

namespace tarvic::platform {
namespace {

TEST(Bios, TheKeyBufferHoldsFifteenKeysAtItsPlaceInTheDataArea) {
  Machine m;
  // One of the 16 slots stays empty, since equal head and tail pointers mean an empty buffer; that
  // leaves room for fifteen keys.
  for (uint8_t i = 0; i < 15; ++i) EXPECT_TRUE(m.bios.store_key('a' + i, 0x10 + i));
  EXPECT_FALSE(m.bios.store_key('z', 0x2C));  // the sixteenth is lost
  EXPECT_EQ(m.bios.key_buffer_free(), 0u);
  EXPECT_EQ(m.memory.byte(0x41E), 'a');  // 0040:001E, character then scan code
  EXPECT_EQ(m.memory.byte(0x41F), 0x10);
  EXPECT_EQ(m.memory.byte(0x41A), 0x1E);  // head
  uint8_t ch = 0, sc = 0;
  for (uint8_t i = 0; i < 15; ++i) {
    ASSERT_TRUE(m.bios.read_key(ch, sc));
    EXPECT_EQ(ch, 'a' + i);
  }
  EXPECT_FALSE(m.bios.key_waiting(ch, sc));
  // Fifteen keys of two bytes moved both pointers from 0x1E to 0x3C, the last slot, so this key
  // goes there and the tail wraps back to 0x1E.
  EXPECT_TRUE(m.bios.store_key('q', 0x10));  // the pointers wrap round the 16 slots
  EXPECT_TRUE(m.bios.read_key(ch, sc));
  EXPECT_EQ(ch, 'q');
}

TEST(Bios, KeysFromTheFrontEndWaitWhileTheBufferIsFull) {
  Machine m;
  for (int i = 0; i < 20; ++i) m.keyboard.push(HostKey::typed('x'));
  // Fifteen of the twenty keys fill the buffer and five stay with the keyboard. Reading one key
  // frees one slot, so the next call brings in just one more.
  service_interrupts(m);
  EXPECT_EQ(m.bios.key_buffer_free(), 0u);
  EXPECT_EQ(m.keyboard.waiting(), 5u);
  uint8_t ch = 0, sc = 0;
  m.bios.read_key(ch, sc);
  service_interrupts(m);
  EXPECT_EQ(m.keyboard.waiting(), 4u);
}

TEST(Bios, ShiftFlagsAreAtTheirPlaceWhileAKeyIsDelivered) {
  Machine m;
  m.keyboard.push(HostKey{'A', 0x1E, shift::LeftShift | shift::CapsLock});
  service_interrupts(m);
  EXPECT_EQ(m.memory.byte(0x417), shift::LeftShift | shift::CapsLock);
}

TEST(Bios, EveryTickCountsAtTheTickCountAndRaisesTheUserHook) {
  Machine m;
  // On the virtual clock, ticks come from counted statements and not from real time, so the number
  // is exact.
  m.clock.set_virtual(true);
  int hooked = 0;
  m.interrupts.set_vector(vec::TimerTick, m.interrupts.add_routine(0x2000, [&] { ++hooked; }));
  // All 300 ticks are due in a single call, and none may be merged. 300 is also more than one byte
  // holds: the count is stored as 0x2C and then 0x01.
  m.clock.count_statements(300 * Clock::kStatementsPerTick);
  service_interrupts(m);
  EXPECT_EQ(hooked, 300);
  EXPECT_EQ(m.memory.byte(0x46C) | m.memory.byte(0x46D) << 8, 300);
}

TEST(Bios, AVectorNamingNoRoutineIsAnIret) {
  Machine m;
  m.interrupts.set_vector(0x60, far_address(0x1234, 0x5678));
  // Nothing is registered at this address, so the call must simply return and leave the vector as
  // it was.
  m.interrupts.raise(0x60);
  EXPECT_EQ(m.interrupts.vector(0x60), far_address(0x1234, 0x5678));
  // Vector 0x60 is at 0x60 * 4 = 0x180, with the low byte of the offset 0x5678 first.
  EXPECT_EQ(m.memory.byte(0x60 * 4), 0x78);
}

}  // namespace
}  // namespace tarvic::platform
