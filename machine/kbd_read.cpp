// kbd_read: one key through the BIOS keyboard service, translated into the interpreter's key
// codes. The key table is data: 70 entries from scan code to result.
#include <array>

#include "machine/machine_ops.h"

namespace tarvic::machine {

namespace {

struct KeyEntry {
  uint8_t scan;
  KeyKind kind;  // Extended or TwoByte
  uint16_t value;
};

constexpr KeyEntry two(uint8_t scan, uint8_t high, uint8_t low) {
  return {scan, KeyKind::TwoByte, static_cast<uint16_t>(high << 8 | low)};
}
constexpr KeyEntry ext(uint8_t scan, uint8_t value) {
  return {scan, KeyKind::Extended, value};
}

constexpr std::array<KeyEntry, 70> build_key_table() {
  std::array<KeyEntry, 70> t{};
  size_t n = 0;
  // Alt + letter, by keyboard row.
  constexpr char kRows[] =
      "QWERTYUIOP"
      "ASDFGHJKL"
      "ZXCVBNM";
  constexpr uint8_t kRowStart[] = {0x10, 0x1E, 0x2C};
  constexpr uint8_t kRowLength[] = {10, 9, 7};
  size_t letter = 0;
  for (size_t row = 0; row < 3; ++row) {
    for (uint8_t i = 0; i < kRowLength[row]; ++i, ++letter)
      t[n++] =
          two(static_cast<uint8_t>(kRowStart[row] + i), 0x80, static_cast<uint8_t>(kRows[letter]));
  }
  for (uint8_t i = 0; i < 10; ++i)  // F1-F10
    t[n++] = two(static_cast<uint8_t>(0x3B + i), 0x80, static_cast<uint8_t>(0x20 + i));
  for (uint8_t s : {0x03, 0x0F, 0x49, 0x51, 0x72}) t[n++] = ext(s, s);
  for (uint8_t s = 0x78; s <= 0x84; ++s) t[n++] = ext(s, s);
  // Editing keys.
  t[n++] = two(0x47, 0xFF, 0x0B);  // Home
  t[n++] = two(0x48, 0xFF, 0x1E);  // Up
  t[n++] = two(0x4B, 0xFF, 0x1D);  // Left
  t[n++] = two(0x4D, 0xFF, 0x1C);  // Right
  t[n++] = two(0x4F, 0xFF, 0x0E);  // End
  t[n++] = two(0x50, 0xFF, 0x1F);  // Down
  t[n++] = two(0x52, 0xFF, 0x12);  // Ins
  t[n++] = two(0x53, 0xFF, 0x7F);  // Del
  t[n++] = two(0x73, 0xFF, 0x02);  // Ctrl-Left
  t[n++] = two(0x74, 0xFF, 0x06);  // Ctrl-Right
  t[n++] = two(0x75, 0xFF, 0x05);  // Ctrl-End
  t[n++] = two(0x76, 0xFF, 0x1A);  // Ctrl-PgDn
  t[n++] = two(0x77, 0xFF, 0x0C);  // Ctrl-Home
  // Pseudo-scan codes of the characters 0x80, 0xFE and 0xFF.
  t[n++] = two(0xFD, 0x80, 0x80);
  t[n++] = two(0xFE, 0xFF, 0x10);
  t[n++] = two(0xFF, 0xFF, 0xFF);
  return n == 70 ? t : throw "the key table has 70 entries";
}

constexpr std::array<KeyEntry, 70> kKeyTable = build_key_table();

KeyCode look_up(uint8_t scan_code) {
  for (const KeyEntry& e : kKeyTable) {
    if (e.scan == scan_code) return KeyCode{e.kind, e.value};
  }
  return KeyCode{};  // not in the table: the key is dropped
}

}  // namespace

KeyCode translate_key(uint8_t ch, uint8_t scan_code) {
  if (ch == 0) {
    if (scan_code == 0) return KeyCode{KeyKind::TwoByte, 0xFF03};  // Ctrl-Break
    if (scan_code >= 0x54 && scan_code <= 0x71) return KeyCode{KeyKind::Extended, scan_code};
    return look_up(scan_code);
  }
  if (ch == 0x80) return look_up(0xFD);
  if (ch == 0xFE) return look_up(0xFE);
  if (ch == 0xFF) return look_up(0xFF);
  return KeyCode{KeyKind::Byte, ch};
}

uint8_t scan_code_of(uint16_t two_byte_code) {
  constexpr uint8_t kFirstPseudoScan = 0xFD;  // the characters 0x80, 0xFE and 0xFF
  for (const KeyEntry& e : kKeyTable) {
    if (e.kind == KeyKind::TwoByte && e.value == two_byte_code && e.scan < kFirstPseudoScan)
      return e.scan;
  }
  return 0;
}

unsigned kbd_waiting(MachineLayer& m) {
  platform::service_interrupts(m.hw);
  return m.hw.bios.keys_waiting();
}

KeyCode kbd_read(MachineLayer& m, bool wait) {
  platform::Machine& hw = m.hw;
  for (;;) {
    platform::service_interrupts(hw);
    uint8_t ch = 0, scan_code = 0;
    if (hw.bios.key_waiting(ch, scan_code)) {
      hw.bios.read_key(ch, scan_code);
      KeyCode k = translate_key(ch, scan_code);
      if (k.kind != KeyKind::None || !wait) return k;
      continue;  // a dropped key: wait for the next
    }
    // Without a front end no key can ever come: waiting would never end.
    if (!wait || (!hw.host_poll && hw.keyboard.empty())) return KeyCode{};
    platform::idle_wait(hw);
  }
}

}  // namespace tarvic::machine
