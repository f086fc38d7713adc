#include "platform/timer.h"

namespace tarvic::platform {

namespace {

uint32_t full_count(uint16_t count) {
  return count == 0 ? 65536u : count;
}

}  // namespace

Timer::Timer(PortBus& bus, Clock& clock, SoundTimeline& timeline)
    : bus_(bus), clock_(clock), timeline_(timeline) {
  bus_.attach(kChannel0, kControl, *this);
}

Timer::~Timer() {
  bus_.detach(*this);
}

void Timer::load(unsigned channel, uint16_t count) {
  Channel& c = ch_[channel];
  c.count = count;
  c.loaded_at = clock_.machine_time();
  if (channel == 0) clock_.set_tick_period(full_count(count));
  if (channel == 2) timeline_.post(c.loaded_at, SoundChange::Channel2Count, 0, count);
}

// The count as it stands now: counting down from the loaded count once per input clock (mode 3
// counts by two, twice per period: the same place in the period).
uint16_t Timer::current(unsigned channel) const {
  const Channel& c = ch_[channel];
  uint32_t n = full_count(c.count);
  uint64_t gone = (clock_.machine_time() - c.loaded_at) % n;
  return static_cast<uint16_t>(n - gone);
}

uint8_t Timer::in(uint16_t port) {
  if (port == kControl) return PortBus::kOpenBus;  // the control port is write-only
  Channel& c = ch_[port - kChannel0];
  uint16_t v = c.latched ? c.latch : current(port - kChannel0);
  uint8_t out;
  if (c.access == 1) {
    out = static_cast<uint8_t>(v);
    c.latched = false;
  } else if (c.access == 2) {
    out = static_cast<uint8_t>(v >> 8);
    c.latched = false;
  } else {
    out = c.high_next ? static_cast<uint8_t>(v >> 8) : static_cast<uint8_t>(v);
    if (c.high_next) c.latched = false;
    c.high_next = !c.high_next;
  }
  return out;
}

void Timer::out(uint16_t port, uint8_t value) {
  if (port == kControl) {
    unsigned channel = value >> 6;
    if (channel == 3) return;  // the read-back command: not on this timer
    Channel& c = ch_[channel];
    uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // latch the count for reading
      c.latch = current(channel);
      c.latched = true;
      return;
    }
    c.access = access;
    c.mode = (value >> 1) & 7;
    if (c.mode > 5) c.mode &= 3;  // modes 6 and 7 are 2 and 3
    c.high_next = false;
    if (channel == 2) timeline_.post(clock_.machine_time(), SoundChange::Channel2Mode, 0, c.mode);
    return;
  }
  unsigned channel = port - kChannel0;
  Channel& c = ch_[channel];
  switch (c.access) {
    case 1:
      load(channel, value);
      return;
    case 2:
      load(channel, static_cast<uint16_t>(value << 8));
      return;
    default:
      if (!c.high_next) {
        c.pending = value;
        c.high_next = true;
      } else {
        c.high_next = false;
        load(channel, static_cast<uint16_t>(c.pending | value << 8));
      }
      return;
  }
}

}  // namespace tarvic::platform
