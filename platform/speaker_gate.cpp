/*
 * Keeps the last byte written to the port and posts it to the sound timeline only when a sound bit
 * flips.
 */
#include "platform/speaker_gate.h"

namespace tarvic::platform {

SpeakerGate::SpeakerGate(PortBus& bus, SoundTimeline& timeline, std::function<uint64_t()> now)
    : bus_(bus), timeline_(timeline), now_(std::move(now)) {
  bus_.attach(kPort, kPort, *this);
}

SpeakerGate::~SpeakerGate() {
  bus_.detach(*this);
}

uint8_t SpeakerGate::in(uint16_t) {
  // A written bit 5 is dropped: 0x03 reads back as 0x23, 0x22 as 0x02.
  return static_cast<uint8_t>((value_ & ~0x20) | (value_ & kGate2 ? 0x20 : 0));
}

void SpeakerGate::out(uint16_t, uint8_t value) {
  constexpr uint8_t kSoundBits = kGate2 | kSpeakerData | kGeneratorRoute;
  // Must precede the store to value_; 0x03 then 0x83 differ only in bit 7, so nothing is posted.
  bool changed = (value ^ value_) & kSoundBits;
  value_ = value;
  if (changed) timeline_.post(now_(), SoundChange::SpeakerGate, 0, value);
}

}  // namespace tarvic::platform
