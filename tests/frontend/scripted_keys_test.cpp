// Typing a script into the machine: a key at a time as the keys before it are taken, pauses
// in timer ticks.
#include "frontend/scripted_keys.h"

#include <gtest/gtest.h>

#include "platform/interrupts.h"

namespace tarvic::frontend {
namespace {

std::vector<ScriptStep> steps(std::string_view text) {
  std::string error;
  auto s = parse_key_script(text, error);
  EXPECT_TRUE(s) << error;
  return s.value_or(std::vector<ScriptStep>{});
}

TEST(ScriptedKeys, OneKeyAtATimeAsTheyAreTaken) {
  platform::Machine m;
  ScriptedKeys keys(steps("AB"));
  keys.feed(m);
  keys.feed(m);  // A is not taken yet: B waits
  EXPECT_EQ(m.keyboard.waiting(), 1u);
  platform::service_interrupts(m);  // A reaches the BIOS buffer
  keys.feed(m);
  uint8_t ch, scan;
  ASSERT_TRUE(m.bios.read_key(ch, scan));
  EXPECT_EQ(ch, 'A');
  EXPECT_FALSE(keys.done());
  keys.feed(m);
  platform::service_interrupts(m);
  ASSERT_TRUE(m.bios.read_key(ch, scan));
  EXPECT_EQ(ch, 'B');
  EXPECT_TRUE(keys.done());
}

TEST(ScriptedKeys, PausesCountTicksFromWhenTheKeysBeforeAreTaken) {
  platform::Machine m;
  m.clock.set_virtual(true);
  ScriptedKeys keys(steps("{PAUSE 3}X"));
  uint8_t ch, scan;
  int ticks = 0;
  for (; ticks < 10; ++ticks) {
    keys.feed(m);
    if (!m.keyboard.empty()) break;
    platform::idle_wait(m);  // one tick of the virtual clock
  }
  EXPECT_EQ(ticks, 3);
  platform::service_interrupts(m);
  ASSERT_TRUE(m.bios.read_key(ch, scan));
  EXPECT_EQ(ch, 'X');
}

}  // namespace
}  // namespace tarvic::frontend
