// Port 0x61, the system control port: bit 0 gates timer channel 2, bit 1 sends its output to
// the speaker (with bit 0 clear the speaker follows bit 1 alone: a click), bit 4 routes the
// sound generator to the speaker, bit 7 acknowledges the keyboard. Reads give the bits written,
// with bit 5 the channel's output as the hardware shows it (here: set while the gate is on).
#pragma once
#include <cstdint>
#include <functional>

#include "platform/port_bus.h"
#include "platform/sound_timeline.h"

namespace tarvic::platform {

class SpeakerGate final : public PortDevice {
 public:
  static constexpr uint16_t kPort = 0x61;
  static constexpr uint8_t kGate2 = 0x01, kSpeakerData = 0x02, kGeneratorRoute = 0x10;

  SpeakerGate(PortBus& bus, SoundTimeline& timeline, std::function<uint64_t()> now);
  ~SpeakerGate() override;
  SpeakerGate(const SpeakerGate&) = delete;
  SpeakerGate& operator=(const SpeakerGate&) = delete;

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  uint8_t value() const { return value_; }

 private:
  PortBus& bus_;
  SoundTimeline& timeline_;
  std::function<uint64_t()> now_;
  uint8_t value_ = 0;
};

}  // namespace tarvic::platform
