// The sound devices through their ports: the generator's register file, the timer's counts and
// the tick rate channel 0 sets, the speaker gate.
#include <gtest/gtest.h>

#include "platform/interrupts.h"
#include "platform/machine.h"

namespace tarvic::platform {
namespace {

void write_reg(Machine& m, uint8_t reg, uint8_t value) {
  m.ports.out8(SoundGenerator::kSelect, reg);
  m.ports.out8(SoundGenerator::kWrite, value);
}

uint8_t read_reg(Machine& m, uint8_t reg) {
  m.ports.out8(SoundGenerator::kSelect, reg);
  return m.ports.in8(SoundGenerator::kRead);
}

TEST(SoundGenerator, RegistersKeepTheirDefinedBitsAndReadBack) {
  Machine m;
  struct Case {
    uint8_t reg, written, held;
  } cases[] = {{0, 0xAB, 0xAB}, {1, 0xFF, 0x0F},  {6, 0xFF, 0x1F},  {7, 0xF8, 0xF8},
               {8, 0xFF, 0x1F}, {12, 0x12, 0x12}, {13, 0xFE, 0x0E}, {14, 0x03, 0x03}};
  for (const Case& c : cases) {
    write_reg(m, c.reg, c.written);
    EXPECT_EQ(read_reg(m, c.reg), c.held) << "register " << int{c.reg};
  }
  EXPECT_EQ(m.sound_generator.port_a(), 0x03);
  EXPECT_EQ(m.ports.in8(SoundGenerator::kWrite), PortBus::kOpenBus);  // write-only
}

TEST(SoundGenerator, PortAIsTheDisplaySelect) {
  Machine m;
  write_reg(m, SoundGenerator::PortA, 0x01);
  EXPECT_EQ(m.sound_generator.port_a() & 1, 1);
  write_reg(m, SoundGenerator::PortA, 0x02);
  EXPECT_EQ(m.sound_generator.port_a(), 0x02);
}

// Interrupts delivered while the virtual clock runs `n` statements.
unsigned interrupts_in(Machine& m, unsigned statements) {
  unsigned seen = 0;
  m.interrupts.set_vector(vec::Timer, m.interrupts.add_routine(0x2000, [&] { ++seen; }));
  for (unsigned i = 0; i < statements; ++i) {
    m.clock.count_statements(Clock::kStatementsPerTick);
    service_interrupts(m);
  }
  return seen;
}

TEST(Timer, ChannelZerosCountIsTheTickRate) {
  Machine m;
  m.clock.set_virtual(true);
  m.ports.out8(Timer::kControl, 0x36);  // channel 0, low then high, mode 3
  m.ports.out8(Timer::kChannel0, 0x00);
  m.ports.out8(Timer::kChannel0, 0x08);  // 0x0800: 32 interrupts per 18.2 Hz tick
  EXPECT_EQ(interrupts_in(m, 10), 320u);
  m.ports.out8(Timer::kChannel0, 0x00);
  m.ports.out8(Timer::kChannel0, 0x00);  // 0 = 65536: back to 18.2 Hz
  EXPECT_EQ(interrupts_in(m, 10), 10u);
}

TEST(Timer, IdleWaitsForTheNextInterrupt) {
  Machine m;
  m.clock.set_virtual(true);
  m.ports.out8(Timer::kControl, 0x36);
  m.ports.out8(Timer::kChannel0, 0x00);
  m.ports.out8(Timer::kChannel0, 0x08);
  uint64_t t = m.clock.machine_time();
  m.clock.idle();
  EXPECT_EQ(m.clock.machine_time() - t, 2048u);
}

TEST(Timer, CountsLatchAndReadBack) {
  Machine m;
  m.clock.set_virtual(true);
  m.ports.out8(Timer::kControl, 0xB6);  // channel 2, low then high, mode 3
  m.ports.out8(Timer::kChannel2, 0x34);
  m.ports.out8(Timer::kChannel2, 0x12);
  EXPECT_EQ(m.timer.count(2), 0x1234);
  EXPECT_EQ(m.timer.mode(2), 3);
  m.ports.out8(Timer::kControl, 0x80);             // latch channel 2
  EXPECT_EQ(m.ports.in8(Timer::kChannel2), 0x34);  // nothing has run yet: the full count
  EXPECT_EQ(m.ports.in8(Timer::kChannel2), 0x12);
}

TEST(SpeakerGate, KeepsItsBitsAndShowsTheChannelOutput) {
  Machine m;
  m.ports.out8(SpeakerGate::kPort, 0x13);
  EXPECT_EQ(m.speaker.value(), 0x13);
  EXPECT_EQ(m.ports.in8(SpeakerGate::kPort), 0x33);
  m.ports.out8(SpeakerGate::kPort, 0x00);
  EXPECT_EQ(m.ports.in8(SpeakerGate::kPort), 0x00);
}

}  // namespace
}  // namespace tarvic::platform
