// The machine BIOS's sound-source select (interrupt 1Ah function 80h): which source the
// speaker hears. 0 is the timer (channel 2 through the speaker gate), 3 the sound generator; the
// other sources (the cassette, the I/O channel's audio) have nothing behind them here: silence.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/sound_timeline.h"

namespace tarvic::platform {

class SoundSourceSelect {
 public:
  static constexpr uint8_t kTimer = 0, kGenerator = 3;
  SoundSourceSelect(SoundTimeline& timeline, std::function<uint64_t()> now)
      : timeline_(timeline), now_(std::move(now)) {}
  // Interrupt 1Ah, AH = 80h, AL = source.
  void select(uint8_t source) {
    source_ = source;
    timeline_.post(now_(), SoundChange::SourceSelect, 0, source);
  }
  uint8_t source() const { return source_; }

 private:
  SoundTimeline& timeline_;
  std::function<uint64_t()> now_;
  uint8_t source_ = kTimer;
};

}  // namespace tarvic::platform
