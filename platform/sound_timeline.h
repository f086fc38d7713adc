// The sound side's time-stamped changes. Every device that makes sound (the generator's
// registers, timer channel 2, the speaker gate, the BIOS's source select) posts each change it
// takes, stamped with the machine time in timer input clocks; the synthesiser applies them in
// order while it renders, so what is heard follows the writes exactly in time.
#pragma once
#include <cstdint>
#include <deque>

namespace tarvic::platform {

enum class SoundChange : uint8_t {
  GeneratorRegister,  // reg 0-15, value
  Channel2Count,      // value: timer channel 2's count (0 = 65536)
  Channel2Mode,       // value: the mode (0-5)
  SpeakerGate,        // value: port 0x61 as written
  SourceSelect,       // value: the BIOS's sound source (0 timer, 3 generator, other: none)
};

struct SoundEvent {
  uint64_t at;  // machine time, timer input clocks
  SoundChange what;
  uint8_t reg;
  uint16_t value;
};

class SoundTimeline {
 public:
  // A change later than every one before; one stamped earlier is kept at the latest time, so
  // that the order of the writes is the order heard.
  void post(uint64_t at, SoundChange what, uint8_t reg, uint16_t value) {
    if (!events_.empty() && at < events_.back().at) at = events_.back().at;
    events_.push_back(SoundEvent{at, what, reg, value});
  }
  bool empty() const { return events_.empty(); }
  const SoundEvent& front() const { return events_.front(); }
  void pop() { events_.pop_front(); }

 private:
  std::deque<SoundEvent> events_;
};

}  // namespace tarvic::platform
