// Host keys as front ends make them from typed characters.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

namespace tarvic::platform {
namespace {

TEST(Keyboard, TypedCharactersGetTheirKeysAndShift) {
  struct Case {
    uint8_t ch, scan, shift_flags;
  };
  // 0x0D, 0x1B and 0x08 are control codes too, but they get keys of their own without Ctrl; 0x03
  // has none and becomes Ctrl with the C key. 0xE9 is on no key, so its scan code is 0 and only
  // the character is kept.
  constexpr Case kCases[] = {
      {'a', 0x1E, 0},
      {'A', 0x1E, shift::LeftShift},
      {'1', 0x02, 0},
      {'!', 0x02, shift::LeftShift},
      {' ', 0x39, 0},
      {0x0D, scan::Enter, 0},
      {0x1B, scan::Esc, 0},
      {0x08, scan::Backspace, 0},
      {0x03, 0x2E, shift::Ctrl},
      {'"', 0x28, shift::LeftShift},
      {0xE9, 0, 0},
  };
  for (const Case& c : kCases) {
    HostKey k = HostKey::typed(c.ch);
    EXPECT_EQ(k.ch, c.ch);
    EXPECT_EQ(k.scan, c.scan) << int(c.ch);
    EXPECT_EQ(k.shift, c.shift_flags) << int(c.ch);
  }
}

}  // namespace
}  // namespace tarvic::platform
