// The display on a stand-in machine for the display tests: the machine layer, the text screen
// (which starts the display) and a font of test glyphs, each different from every other.
#pragma once
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "machine/display.h"
#include "machine/machine_layer.h"
#include "machine/text_screen.h"
#include "platform/machine.h"
#include "platform/port_bus.h"

namespace tarvic::machine::test {

// Glyph c: 0 and 32 are blank; any other shows c's bits in the six left columns of rows 1-2.
// Glyph 0xDB has a pixel in the rightmost column and so can never read back.
inline std::array<uint8_t, kFontBytes> test_font() {
  std::array<uint8_t, kFontBytes> f{};
  for (int c = 1; c < 256; ++c) {
    if (c == 32) continue;
    f[c * 8 + 1] = static_cast<uint8_t>((c & 0x3F) << 2);
    f[c * 8 + 2] = static_cast<uint8_t>(((c >> 6) + 1) << 2);
    f[c * 8 + 5] = 0x78;
  }
  f[0xDB * 8 + 6] = 0x01;
  return f;
}

// A device in front of others that remembers every port write.
struct PortRecorder : platform::PortDevice {
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  uint8_t in(uint16_t) override { return 0; }
  void out(uint16_t port, uint8_t value) override { writes.emplace_back(port, value); }
  std::vector<uint8_t> values(uint16_t port) const {
    std::vector<uint8_t> v;
    for (auto [p, b] : writes)
      if (p == port) v.push_back(b);
    return v;
  }
};

// On the virtual clock the adapter's frame is counted in status reads: repeatable.
inline std::unique_ptr<platform::Machine> virtual_machine() {
  auto hw = std::make_unique<platform::Machine>(-1, -1);
  hw->clock.set_virtual(true);
  return hw;
}

struct DisplayRig {
  std::unique_ptr<platform::Machine> hw = virtual_machine();
  std::unique_ptr<MachineLayer> m = std::make_unique<MachineLayer>(*hw);
  std::unique_ptr<TextScreen> screen = std::make_unique<TextScreen>(*m);
  DisplayRig() {
    auto f = test_font();
    display_load_font(*m, f.data(), kFontAddress);
    display_load_font(*m, f.data(), kBiosFontAddress);
    m->workspace_segment = 0x2000;
  }
  uint8_t cga(uint32_t offset) const { return hw->memory.byte(kCgaMemory + offset); }
};

}  // namespace tarvic::machine::test
