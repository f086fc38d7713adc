// The keyboard interrupt handler and the key-trap requests.
#include <gtest/gtest.h>

#include "machine/machine_ops.h"
#include "machine_test_support.h"

namespace tarvic::machine {
namespace {

using platform::HostKey;
namespace sh = platform::shift;
namespace sc = platform::scan;

// Every test starts with the global switch on and key 1 trapped, so a test that wants F1 to go
// through must first turn one of the two off.
struct Trapping : test::Rig {
  Trapping() {
    key_trap_request(*m, keyreq::TrappingOn);
    key_trap_request(*m, keyreq::KeyOn, 1);
  }
  // A poll takes the event it reports: after one trapped press the first call gives the key number
  // and the next gives 0.
  int poll() { return key_trap_request(*m, keyreq::Poll); }
};

TEST(KeyTraps, TrappedF1AndShiftF1AreSwallowedAndReportedAsKey1) {
  Trapping t;
  for (uint8_t s : {uint8_t{0}, sh::LeftShift}) {
    // Cleared on each pass, because the value 1 left by plain F1 would otherwise satisfy the check
    // for Shift-F1.
    t.m->attention = 0;
    t.press(HostKey::extended(sc::F1, s));
    EXPECT_EQ(t.m->attention, 1);
    EXPECT_EQ(t.poll(), 1);
    EXPECT_EQ(t.poll(), 0);
    EXPECT_EQ(kbd_read(*t.m, false).kind, KeyKind::None);  // nothing reached the BIOS
  }
}

TEST(KeyTraps, WithTheKeyOffF1ReachesTheProgramAsAFunctionKey) {
  Trapping t;
  key_trap_request(*t.m, keyreq::KeyOff, 1);
  t.press(HostKey::extended(sc::F1));
  EXPECT_EQ(t.poll(), 0);
  EXPECT_EQ(kbd_read(*t.m, false), (KeyCode{KeyKind::TwoByte, 0x8020}));
}

TEST(KeyTraps, InDirectModeTrappingIsOffAndKeysGoThrough) {
  Trapping t;
  // Key 1 is still on from the constructor, so the global switch alone lets F1 through here.
  key_trap_request(*t.m, keyreq::TrappingOff);
  t.press(HostKey::extended(sc::F1));
  EXPECT_EQ(kbd_read(*t.m, false), (KeyCode{KeyKind::TwoByte, 0x8020}));
}

TEST(KeyTraps, UserKeyPairIncludesTheLockStates) {
  Trapping t;
  // The pair is the shift state first, then the scan code.
  const uint8_t ctrl_c[2] = {sh::Ctrl, 0x2E};
  EXPECT_EQ(key_trap_request(*t.m, keyreq::Define, 15, ctrl_c), 0);
  key_trap_request(*t.m, keyreq::KeyOn, 15);
  // Caps Lock makes the state differ from the defined Ctrl alone, so the key is not trapped and
  // its character 0x03 is read as an ordinary byte.
  t.press(HostKey{0x03, 0x2E, sh::Ctrl | sh::CapsLock});
  EXPECT_EQ(t.poll(), 0);
  EXPECT_EQ(kbd_read(*t.m, false), (KeyCode{KeyKind::Byte, 0x03}));
  t.press(HostKey{0x03, 0x2E, sh::Ctrl});
  EXPECT_EQ(t.poll(), 15);
}

TEST(KeyTraps, AUserDefinitionWithOneShiftMatchesEitherShift) {
  Trapping t;
  const uint8_t shift_a[2] = {sh::RightShift, 0x1E};
  key_trap_request(*t.m, keyreq::Define, 20, shift_a);
  key_trap_request(*t.m, keyreq::KeyOn, 20);
  t.press(HostKey{'A', 0x1E, sh::LeftShift});
  EXPECT_EQ(t.poll(), 20);
}

TEST(KeyTraps, DefineNeedsTwoBytesAndAUserKey) {
  Trapping t;
  const uint8_t three[3] = {0, 1, 2};
  // Each of the two calls breaks one rule only: key 15 can be defined but gets three bytes, then
  // key 14 gets two bytes but is not a user key.
  EXPECT_EQ(key_trap_request(*t.m, keyreq::Define, 15, std::span(three, 3)), -1);
  EXPECT_EQ(key_trap_request(*t.m, keyreq::Define, 14, std::span(three, 2)), -1);
  EXPECT_EQ(key_trap_request(*t.m, keyreq::Held), 0);
}

TEST(KeyTraps, CtrlBreakIsSeenWhileItsHandlingIsEnabled) {
  Trapping t;
  t.press(HostKey::ctrl_break());
  EXPECT_EQ(t.poll(), keyreq::Break);
  EXPECT_EQ(kbd_read(*t.m, false).kind, KeyKind::None);
  // The break key has no trap number of its own; its handling is switched by passing SpecialBreak
  // where a key number would stand.
  key_trap_request(*t.m, keyreq::KeyOff, keyreq::SpecialBreak);
  t.press(HostKey::ctrl_break());
  EXPECT_EQ(t.poll(), 0);
  EXPECT_EQ(kbd_read(*t.m, false), (KeyCode{KeyKind::TwoByte, 0xFF03}));
}

TEST(KeyTraps, PauseEndsAtTheNextNonShiftKeyWhichIsSwallowed) {
  Trapping t;
  t.press(HostKey::pause());
  EXPECT_EQ(t.poll(), keyreq::Pause);
  EXPECT_EQ(t.m->keys.pause_state, 0xFF);
  t.press(HostKey::extended(sc::LeftShift, sh::LeftShift));  // shift keys do not end it
  EXPECT_EQ(t.poll(), 0);
  t.press(HostKey::typed('x'));
  // Pause is reported twice, once when it begins and once when a key ends it; the x that ends it
  // is never read.
  EXPECT_EQ(t.poll(), keyreq::Pause);
  EXPECT_EQ(t.m->keys.pause_state, 0);
  EXPECT_EQ(kbd_read(*t.m, false).kind, KeyKind::None);
}

TEST(KeyTraps, CtrlPrtScIsSeenAndStillReachesTheBios) {
  Trapping t;
  t.press(HostKey{0, sc::PrtSc, sh::Ctrl});
  EXPECT_EQ(t.poll(), keyreq::PrtSc);
  // One place fewer is free because the press was stored in the BIOS buffer as well as reported,
  // unlike a trapped key.
  EXPECT_EQ(t.hw->bios.key_buffer_free(), platform::Bios::kKeyBufferKeys - 1);
}

TEST(KeyTraps, TwoTrappedKeysBetweenTwoPollsAreBothReported) {
  Trapping t;
  key_trap_request(*t.m, keyreq::KeyOn, 14);
  // Down (key 14) arrives before F1 (key 1) and both are delivered before the first poll, yet key
  // 1 is reported first: the reports do not follow the order of arrival.
  t.hw->keyboard.push(HostKey::extended(sc::Down));
  t.hw->keyboard.push(HostKey::extended(sc::F1));
  platform::service_interrupts(*t.hw);
  EXPECT_EQ(t.poll(), 1);
  EXPECT_EQ(t.poll(), 14);
  EXPECT_EQ(t.poll(), 0);
}

TEST(KeyTraps, TheFirstRequestInstallsTheHookAndTheEndRemovesIt) {
  test::Rig r;
  auto& irq = r.hw->interrupts;
  // Read before the first request, while the vector still holds the BIOS handler; machine_start in
  // the rig has not hooked it.
  uint32_t bios = irq.vector(platform::vec::Keyboard);
  key_trap_request(*r.m, keyreq::Poll);
  EXPECT_EQ(irq.vector(platform::vec::Keyboard), r.m->keyboard_handler);
  EXPECT_EQ(irq.vector(platform::vec::SavedKeyboard), bios);
  machine_end(*r.m);
  EXPECT_EQ(irq.vector(platform::vec::Keyboard), bios);
}

}  // namespace
}  // namespace tarvic::machine
