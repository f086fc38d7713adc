// The three-voice sound generator behind ports 0x3C8 (register select), 0x3C9 (register write)
// and 0x3CA (register read). Sixteen registers:
//   0/1, 2/3, 4/5  tone period of voices 0, 1, 2 (low 8 bits, high 4 bits)
//   6              noise period (5 bits)
//   7              mixer: bit v = 0 tone on voice v, bit 3 + v = 0 noise on voice v; bits 6-7
//                  the two I/O ports' directions
//   8, 9, 10       amplitude of voices 0-2 (0-15; bit 4 set: the envelope's)
//   11/12          envelope period (low, high)
//   13             envelope shape (4 bits); writing it restarts the envelope
//   14             I/O port A: the display select (bit 0 = 1 the CGA-style picture, 0 the display
//                  processor's; bit 1 the line the SCREEN statement's sixth argument sets)
//   15             I/O port B (unused)
// The generator is clocked so that a tone period P sounds at 111860 / P Hz. Registers keep only
// their defined bits, as the chip does; the synthesis (audio_synth.h) hears every write through
// the timeline.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "platform/port_bus.h"
#include "platform/sound_timeline.h"

namespace tarvic::platform {

class SoundGenerator final : public PortDevice {
 public:
  static constexpr uint16_t kSelect = 0x3C8, kWrite = 0x3C9, kRead = 0x3CA;
  static constexpr uint32_t kToneClock = 111860;  // Hz: a tone of period P is kToneClock / P
  enum Reg : uint8_t {
    ToneLow0 = 0,
    ToneHigh0 = 1,
    NoisePeriod = 6,
    Mixer = 7,
    Amplitude0 = 8,
    EnvelopeLow = 11,
    EnvelopeHigh = 12,
    EnvelopeShape = 13,
    PortA = 14,
    PortB = 15,
  };
  // The bits each register keeps.
  static constexpr std::array<uint8_t, 16> kRegisterMask = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F,
                                                            0x1F, 0xFF, 0x1F, 0x1F, 0x1F, 0xFF,
                                                            0xFF, 0x0F, 0xFF, 0xFF};

  // `now` gives the machine time the writes are stamped with.
  SoundGenerator(PortBus& bus, SoundTimeline& timeline, std::function<uint64_t()> now);
  ~SoundGenerator() override;
  SoundGenerator(const SoundGenerator&) = delete;
  SoundGenerator& operator=(const SoundGenerator&) = delete;

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  // A register write as the two ports make it: select, then value.
  void write_register(uint8_t reg, uint8_t value);
  uint8_t reg(uint8_t r) const { return regs_[r & 15]; }
  // Register 14, the display select lines.
  uint8_t port_a() const { return regs_[PortA]; }

 private:
  PortBus& bus_;
  SoundTimeline& timeline_;
  std::function<uint64_t()> now_;
  std::array<uint8_t, 16> regs_{};
  uint8_t selected_ = 0;
};

}  // namespace tarvic::platform
