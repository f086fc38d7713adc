#include "platform/sound_generator.h"

namespace tarvic::platform {

SoundGenerator::SoundGenerator(PortBus& bus, SoundTimeline& timeline, std::function<uint64_t()> now)
    : bus_(bus), timeline_(timeline), now_(std::move(now)) {
  regs_[Mixer] = 0xFF;  // at power-on everything is off until the machine layer sets it up
  bus_.attach(kSelect, kRead, *this);
}

SoundGenerator::~SoundGenerator() {
  bus_.detach(*this);
}

uint8_t SoundGenerator::in(uint16_t port) {
  switch (port) {
    case kRead:
      return regs_[selected_];  // the selected register, as held
    default:
      return PortBus::kOpenBus;  // select and write are write-only
  }
}

void SoundGenerator::out(uint16_t port, uint8_t value) {
  switch (port) {
    case kSelect:
      selected_ = value & 15;  // the chip decodes the low four bits
      return;
    case kWrite:
      write_register(selected_, value);
      return;
    default:
      return;
  }
}

void SoundGenerator::write_register(uint8_t reg, uint8_t value) {
  reg &= 15;
  regs_[reg] = value & kRegisterMask[reg];
  timeline_.post(now_(), SoundChange::GeneratorRegister, reg, regs_[reg]);
}

}  // namespace tarvic::platform
