// The timer: three counters on the 1193182 Hz input clock behind ports 0x40-0x42 and the
// control port 0x43. Channel 0 drives the timer interrupt (INT 08h): its count is the number of
// input clocks between two interrupts (0 = 65536, the 18.2 Hz of the time of day), on the host
// clock and on the virtual one alike. Channel 2 drives the speaker (speaker_gate.h): in mode 3
// it gives a square wave of 1193182 / count Hz. Channel 1 (memory refresh on the real machine)
// counts but drives nothing.
//
// Control word (port 0x43): bits 7-6 the channel, bits 5-4 the access (0 latch the count, 1 low
// byte, 2 high byte, 3 low then high), bits 3-1 the mode, bit 0 BCD (not kept: binary only).
// A count takes effect when it is complete (both bytes with access 3); channel 0 then starts a
// new period at once.
#pragma once
#include <array>
#include <cstdint>

#include "platform/clock.h"
#include "platform/port_bus.h"
#include "platform/sound_timeline.h"

namespace tarvic::platform {

class Timer final : public PortDevice {
 public:
  static constexpr uint16_t kChannel0 = 0x40, kChannel2 = 0x42, kControl = 0x43;

  Timer(PortBus& bus, Clock& clock, SoundTimeline& timeline);
  ~Timer() override;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  // A channel's count as loaded (0 = 65536) and its mode.
  uint16_t count(unsigned channel) const { return ch_[channel & 3].count; }
  uint8_t mode(unsigned channel) const { return ch_[channel & 3].mode; }

 private:
  struct Channel {
    uint16_t count = 0;      // the loaded count (0 = 65536)
    uint8_t mode = 3;        // 0-5
    uint8_t access = 3;      // 1 low, 2 high, 3 low then high
    bool high_next = false;  // access 3: the next byte written or read is the high one
    uint16_t pending = 0;    // the low byte of a count being written
    bool latched = false;    // a latched count waits to be read
    uint16_t latch = 0;
    uint64_t loaded_at = 0;  // machine time the count was loaded
  };
  void load(unsigned channel, uint16_t count);
  uint16_t current(unsigned channel) const;

  PortBus& bus_;
  Clock& clock_;
  SoundTimeline& timeline_;
  std::array<Channel, 3> ch_{};
};

}  // namespace tarvic::platform
