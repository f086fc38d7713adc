/*
 * Turns a character into the key stroke that types it by searching a table of US key caps, after
 * settling the control characters that the table does not hold.
 */
#include "platform/keyboard.h"

namespace tarvic::platform {

namespace {

struct KeyCap {
  uint8_t scan;
  char plain, shifted;
};

// The US keyboard's character keys: scan code, character, shifted character.
constexpr KeyCap kKeyCaps[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

}  // namespace

HostKey HostKey::typed(uint8_t ch) {
  // 0Dh, 08h and 09h must be caught before the range test below, which would make them Ctrl with
  // M, H and I.
  switch (ch) {
    case 0x0D:
      return HostKey{ch, scan::Enter, 0};
    case 0x1B:
      return HostKey{ch, scan::Esc, 0};
    case 0x08:
      return HostKey{ch, scan::Backspace, 0};
    case 0x09:
      return HostKey{ch, scan::Tab, 0};
    default:
      break;
  }
  if (ch >= 1 && ch <= 26) {  // Ctrl with a letter
    // The recursion is one level deep, as a letter goes straight to the table: 3 becomes 'c' with
    // scan code 2Eh, and the result keeps 3 as its character.
    HostKey k = typed(static_cast<uint8_t>('a' + ch - 1));
    return HostKey{ch, k.scan, shift::Ctrl};
  }
  for (const KeyCap& c : kKeyCaps) {
    // The plain column is tested first, so the space, alike in both, needs no shift.
    if (static_cast<uint8_t>(c.plain) == ch) return HostKey{ch, c.scan, 0};
    if (static_cast<uint8_t>(c.shifted) == ch) return HostKey{ch, c.scan, shift::LeftShift};
  }
  // Reached by 0, 1Ch to 1Fh and everything from 7Fh up.
  return HostKey{ch, 0, 0};  // typed through Alt and the keypad: no key of its own
}

}  // namespace tarvic::platform
