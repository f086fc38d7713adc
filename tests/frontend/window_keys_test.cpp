// The window's keys through the shared PC key table.
#include "frontend/window_keys.h"

#include <gtest/gtest.h>

#include "frontend/pc_keys.h"

namespace tarvic::frontend {
namespace {

namespace sh = platform::shift;
using platform::HostKey;

// An empty optional matches nothing, so a key that gives no result fails the check instead of
// being dereferenced.
bool same(const std::optional<HostKey>& a, const HostKey& b) {
  return a && a->ch == b.ch && a->scan == b.scan && a->shift == b.shift;
}

TEST(WindowKeys, KeysWithoutCharactersAsTheTerminalNamesThem) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    const char* name;
    uint8_t shift;
  };
  const Case cases[] = {
      {SDLK_F1, 0, "F1", 0},          {SDLK_F10, KMOD_LSHIFT, "F10", sh::LeftShift},
      {SDLK_UP, 0, "UP", 0},          {SDLK_HOME, KMOD_LCTRL, "HOME", sh::Ctrl},
      {SDLK_INSERT, 0, "INS", 0},     {SDLK_DELETE, 0, "DEL", 0},
      {SDLK_PAGEDOWN, 0, "PGDN", 0},  {SDLK_RETURN, 0, "ENTER", 0},
      {SDLK_BACKSPACE, 0, "BKSP", 0}, {SDLK_KP_8, 0, "UP", 0},
  };
  for (const Case& c : cases) {
    // The expected key comes from the shared table by name, with the shift state added; a name the
    // table lacks must not be listed, as the result is dereferenced unchecked.
    EXPECT_TRUE(same(key_down(c.sym, c.mod), with_shift(*named_key(c.name), c.shift))) << c.name;
  }
}

TEST(WindowKeys, BreakKeysAndControlCombinations) {
  EXPECT_TRUE(same(key_down(SDLK_PAUSE, KMOD_LCTRL), HostKey::ctrl_break()));
  EXPECT_TRUE(same(key_down(SDLK_SCROLLLOCK, KMOD_RCTRL), HostKey::ctrl_break()));
  // Ctrl-C is a break, not the character 3, although Ctrl-A below gives its control code 1.
  EXPECT_TRUE(same(key_down(SDLK_c, KMOD_LCTRL), HostKey::ctrl_break()));
  EXPECT_TRUE(same(key_down(SDLK_PAUSE, 0), HostKey::pause()));
  EXPECT_TRUE(same(key_down(SDLK_a, KMOD_LCTRL), HostKey::typed(1)));
  EXPECT_TRUE(same(key_down(SDLK_x, KMOD_LALT), with_shift(HostKey::typed('x'), sh::Alt)));
  // Plain characters and the keypad's digits with Num Lock come as text, not as key-downs.
  EXPECT_FALSE(key_down(SDLK_a, 0));
  // The same key without Num Lock is UP, as in the table of cases above.
  EXPECT_FALSE(key_down(SDLK_KP_8, KMOD_NUM));
  EXPECT_TRUE(takes_text(0));
  // Right Alt together with Ctrl must still let text through, or characters typed with AltGr would
  // be lost; Ctrl alone refuses it.
  EXPECT_TRUE(takes_text(KMOD_LCTRL | KMOD_RALT));  // AltGr
  EXPECT_FALSE(takes_text(KMOD_LCTRL));
}

TEST(WindowKeys, PastedTextInThePcCharacterSet) {
  std::vector<HostKey> keys;
  // CR LF makes one Enter and a lone LF makes one too. The emoji has no place in the PC set and
  // yields no key, so the expected list ends at 0xC9.
  text_keys("A\xC3\xA9\r\nb\n\xE2\x95\x94\xF0\x9F\x98\x80", keys);  // A é CR LF b LF ╔ (emoji)
  std::vector<uint8_t> chars;
  for (const HostKey& k : keys) chars.push_back(k.ch);
  EXPECT_EQ(chars, (std::vector<uint8_t>{'A', 0x82, 0x0D, 'b', 0x0D, 0xC9}));
}

}  // namespace
}  // namespace tarvic::frontend
