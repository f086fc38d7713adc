// kbd_read: the translation of BIOS keys into key codes, and reading through the BIOS buffer.
#include <gtest/gtest.h>

#include "machine/machine_ops.h"
#include "machine_test_support.h"

namespace tarvic::machine {
namespace {

using platform::HostKey;

struct Case {
  uint8_t ch, scan;
  KeyKind kind;
  uint16_t value;
};

TEST(KbdRead, TranslationTable) {
  constexpr Case kCases[] = {
      {'a', 0x1E, KeyKind::Byte, 'a'},
      {0x0D, 0x1C, KeyKind::Byte, 0x0D},
      {0, 0, KeyKind::TwoByte, 0xFF03},     // Ctrl-Break
      {0, 0x10, KeyKind::TwoByte, 0x8051},  // Alt-Q
      {0, 0x26, KeyKind::TwoByte, 0x804C},  // Alt-L
      {0, 0x32, KeyKind::TwoByte, 0x804D},  // Alt-M
      {0, 0x3B, KeyKind::TwoByte, 0x8020},  // F1
      {0, 0x44, KeyKind::TwoByte, 0x8029},  // F10
      {0, 0x54, KeyKind::Extended, 0x54},   // Shift-F1
      {0, 0x71, KeyKind::Extended, 0x71},   // Alt-F10
      {0, 0x03, KeyKind::Extended, 0x03},
      {0, 0x0F, KeyKind::Extended, 0x0F},   // Shift-Tab
      {0, 0x49, KeyKind::Extended, 0x49},   // PgUp
      {0, 0x78, KeyKind::Extended, 0x78},   // Alt-1
      {0, 0x84, KeyKind::Extended, 0x84},   // Ctrl-PgUp
      {0, 0x47, KeyKind::TwoByte, 0xFF0B},  // Home
      {0, 0x48, KeyKind::TwoByte, 0xFF1E},  // Up
      {0, 0x53, KeyKind::TwoByte, 0xFF7F},  // Del
      {0, 0x77, KeyKind::TwoByte, 0xFF0C},  // Ctrl-Home
      {0x80, 0x00, KeyKind::TwoByte, 0x8080},
      {0xFE, 0x00, KeyKind::TwoByte, 0xFF10},
      {0xFF, 0x00, KeyKind::TwoByte, 0xFFFF},
      {0, 0x45, KeyKind::None, 0},  // not in the table: dropped
      {0, 0x85, KeyKind::None, 0},
  };
  for (const Case& c : kCases) {
    KeyCode k = translate_key(c.ch, c.scan);
    EXPECT_EQ(k.kind, c.kind) << int(c.ch) << " " << int(c.scan);
    EXPECT_EQ(k.value, c.value) << int(c.ch) << " " << int(c.scan);
  }
}

TEST(KbdRead, WithoutWaitingAnEmptyBufferGivesNoKeyAtOnce) {
  test::Rig r;
  EXPECT_EQ(kbd_read(*r.m, false).kind, KeyKind::None);
}

TEST(KbdRead, AKeyTheTableLacksIsSwallowedAndTheNextIsRead) {
  test::Rig r;
  r.hw->bios.store_key(0, 0x85);
  r.hw->bios.store_key('x', 0x2D);
  EXPECT_EQ(kbd_read(*r.m, false).kind, KeyKind::None);
  EXPECT_EQ(kbd_read(*r.m, false), (KeyCode{KeyKind::Byte, 'x'}));
}

TEST(KbdRead, WaitingWithoutAnyKeyboardReturnsNoKey) {
  test::Rig r;  // no front end: the wait could never end
  EXPECT_EQ(kbd_read(*r.m, true).kind, KeyKind::None);
}

TEST(KbdRead, KeysQueuedByTheFrontEndArriveThroughTheBios) {
  test::Rig r;
  r.hw->keyboard.push(HostKey::typed('A'));
  EXPECT_EQ(kbd_read(*r.m, true), (KeyCode{KeyKind::Byte, 'A'}));
  r.hw->keyboard.push(HostKey::typed('b'));
  r.hw->keyboard.push(HostKey::ctrl_break());  // the BIOS alone: the buffer empties, then 0000
  EXPECT_EQ(kbd_read(*r.m, true), (KeyCode{KeyKind::TwoByte, 0xFF03}));
  EXPECT_EQ(kbd_read(*r.m, false).kind, KeyKind::None);
}

TEST(KbdRead, ShiftedFunctionKeysGetTheirOwnScanCodes) {
  test::Rig r;
  r.press(HostKey::extended(platform::scan::F1, platform::shift::LeftShift));
  EXPECT_EQ(kbd_read(*r.m, false), (KeyCode{KeyKind::Extended, 0x54}));
  r.press(HostKey::extended(platform::scan::Left, platform::shift::Ctrl));
  EXPECT_EQ(kbd_read(*r.m, false), (KeyCode{KeyKind::TwoByte, 0xFF02}));
  r.press(HostKey{'q', 0x10, platform::shift::Alt});
  EXPECT_EQ(kbd_read(*r.m, false), (KeyCode{KeyKind::TwoByte, 0x8051}));
}

// INKEY$ reads the table backwards; the characters 0x80, 0xFE and 0xFF and the break key's
// code have no scan code of their own.
TEST(KbdRead, ScanCodesOfTwoByteCodes) {
  const std::pair<uint16_t, uint8_t> cases[] = {
      {0x8051, 0x10}, {0x804D, 0x32}, {0x8020, 0x3B}, {0x8029, 0x44},
      {0xFF0B, 0x47}, {0xFF7F, 0x53}, {0xFF0C, 0x77}, {0xFF10, 0},
      {0x8080, 0},    {0xFFFF, 0},    {0xFF03, 0},    {0x8030, 0},
  };
  for (auto [code, scan] : cases) EXPECT_EQ(scan_code_of(code), scan) << std::hex << code;
}

}  // namespace
}  // namespace tarvic::machine
