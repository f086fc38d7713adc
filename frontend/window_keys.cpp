/*
 * Translates SDL key presses and UTF-8 text into PC keys, divided so that one press is not typed
 * twice. key_down answers for keys without a character and for Ctrl or Alt combinations, and
 * returns nothing for plain characters, which arrive through text_keys. takes_text draws the line
 * between the two from the modifiers. No state is kept between calls.
 */
#include "frontend/window_keys.h"

#include "frontend/cp437_table.h"
#include "frontend/pc_keys.h"

namespace tarvic::frontend {

namespace sh = platform::shift;

namespace {

struct SdlKeyName {
  SDL_Keycode sym;
  std::string_view name;  // as named_key knows it
};

// The keys without a character; the keypad's with Num Lock off as their grey twins.
constexpr SdlKeyName kKeys[] = {
    {SDLK_F1, "F1"},       {SDLK_F2, "F2"},         {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},       {SDLK_F5, "F5"},         {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},       {SDLK_F8, "F8"},         {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},     {SDLK_UP, "UP"},         {SDLK_DOWN, "DOWN"},
    {SDLK_LEFT, "LEFT"},   {SDLK_RIGHT, "RIGHT"},   {SDLK_HOME, "HOME"},
    {SDLK_END, "END"},     {SDLK_INSERT, "INS"},    {SDLK_DELETE, "DEL"},
    {SDLK_PAGEUP, "PGUP"}, {SDLK_PAGEDOWN, "PGDN"}, {SDLK_BACKSPACE, "BKSP"},
    {SDLK_ESCAPE, "ESC"},  {SDLK_RETURN, "ENTER"},  {SDLK_KP_ENTER, "ENTER"},
    {SDLK_TAB, "TAB"},     {SDLK_KP_8, "UP"},       {SDLK_KP_2, "DOWN"},
    {SDLK_KP_4, "LEFT"},   {SDLK_KP_6, "RIGHT"},    {SDLK_KP_7, "HOME"},
    {SDLK_KP_1, "END"},    {SDLK_KP_0, "INS"},      {SDLK_KP_PERIOD, "DEL"},
    {SDLK_KP_9, "PGUP"},   {SDLK_KP_3, "PGDN"},
};

bool is_keypad_digit(SDL_Keycode sym) {
  // SDL orders the keypad codes 1 to 9 and then 0, so KP_0 ends the range.
  return (sym >= SDLK_KP_1 && sym <= SDLK_KP_0) || sym == SDLK_KP_PERIOD;
}

}  // namespace

uint8_t shift_flags(uint16_t mod) {
  uint8_t f = 0;
  if (mod & KMOD_LSHIFT) f |= sh::LeftShift;
  if (mod & KMOD_RSHIFT) f |= sh::RightShift;
  if (mod & KMOD_CTRL) f |= sh::Ctrl;
  if (mod & KMOD_ALT) f |= sh::Alt;
  if (mod & KMOD_CAPS) f |= sh::CapsLock;
  if (mod & KMOD_NUM) f |= sh::NumLock;
  return f;
}

bool takes_text(uint16_t mod) {
  const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
  return ctrl == alt;  // neither, or both (AltGr)
}

std::optional<platform::HostKey> key_down(SDL_Keycode sym, uint16_t mod) {
  const bool ctrl = mod & KMOD_CTRL;
  // Caps Lock and Num Lock are left out: only keys physically held go with the key.
  const uint8_t held = shift_flags(mod) & (sh::LeftShift | sh::RightShift | sh::Ctrl | sh::Alt);
  if (sym == SDLK_PAUSE) return ctrl ? platform::HostKey::ctrl_break() : platform::HostKey::pause();
  if (sym == SDLK_SCROLLLOCK && ctrl) return platform::HostKey::ctrl_break();
  // Not with Alt as well: Ctrl and Alt together mean AltGr, which may type a character.
  if (sym == SDLK_c && ctrl && !(mod & KMOD_ALT)) return platform::HostKey::ctrl_break();
  // With Num Lock on the keypad types digits (text input).
  if (is_keypad_digit(sym) && (mod & KMOD_NUM)) return std::nullopt;
  // The Num Lock test has to come first, since the table also lists the keypad: KP_8 would give UP
  // besides the typed 8.
  for (const SdlKeyName& k : kKeys) {
    if (k.sym == sym) {
      if (auto key = named_key(k.name)) return with_shift(*key, held);
      return std::nullopt;
    }
  }
  // Ctrl or Alt with a letter, a digit or a punctuation key: the BIOS decides what it stores.
  if (!takes_text(mod) && sym >= SDLK_SPACE && sym < 0x7F) {
    // SDL's code is that of the unshifted key, so Ctrl+Shift+A passes 'a' with both flags.
    return with_shift(platform::HostKey::typed(static_cast<uint8_t>(sym)), held);
  }
  return std::nullopt;
}

void text_keys(std::string_view s, std::vector<platform::HostKey>& keys) {
  bool after_cr = false;
  for (size_t i = 0; i < s.size();) {
    // One UTF-8 sequence; a malformed byte stands for itself and is dropped.
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length; 0 marks a stray continuation byte or an invalid lead.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits: for C3 A9 the mask is 0x1F, leaving 3, and the next byte
    // makes it 0xE9.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    // CR LF gives one Enter, while CR LF LF gives two, because the flag is cleared after the first
    // LF.
    if (cp == '\n' && after_cr) {
      after_cr = false;
      continue;
    }
    after_cr = cp == '\r';
    if (cp == '\r' || cp == '\n') {
      keys.push_back(platform::HostKey::typed(0x0D));
    } else if (cp == '\t') {
      keys.push_back(platform::HostKey::typed(0x09));
    } else if (cp >= 0x20) {
      // Characters without a PC code are dropped, as are the other control characters.
      if (auto code = cp437_code(cp)) keys.push_back(platform::HostKey::typed(*code));
    }
  }
}

}  // namespace tarvic::frontend
