// The CGA-style adapter: its registers through both port sets, and the status port's frame
// clock, counted exactly on the virtual clock and bounded by a deadline on the host clock.
#include "platform/cga_adapter.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/machine.h"

namespace tarvic::platform {
namespace {

using namespace cga;

struct CgaTest : ::testing::Test {
  Memory memory;
  Clock clock;
  CgaAdapter cga{memory, clock};
};

TEST_F(CgaTest, CrtcRegistersThroughEitherPortSet) {
  cga.out(kCrtcIndex, 12);
  cga.out(kCrtcData, 0x08);
  cga.out(kMonoCrtcIndex, 15);
  cga.out(kMonoCrtcIndex + 1, 0x42);
  EXPECT_EQ(cga.crtc(12), 0x08);
  EXPECT_EQ(cga.start_address(), 0x0800);
  EXPECT_EQ(cga.cursor_address() & 0xFF, 0x42);
  EXPECT_EQ(cga.in(kCrtcData), 0x42);  // the cursor registers read back
  cga.out(kCrtcIndex, 1);
  EXPECT_EQ(cga.in(kCrtcData), 0x00);  // the timing registers are write-only
  cga.out(kCrtcData, 0x28);
  EXPECT_EQ(cga.crtc(1), 0x28);
  cga.out(kCrtcIndex, 16);
  cga.out(kCrtcData, 0x99);  // the light pen's register is read-only
  EXPECT_EQ(cga.crtc(16), 0);
}

TEST_F(CgaTest, ModeAndColourSelectAreWriteOnly) {
  EXPECT_EQ(cga.mode_control(), 0x29);  // power-on: 80-column colour text
  cga.out(kModeControl, 0x1E);
  cga.out(kColourSelect, 0x3F);
  EXPECT_EQ(cga.mode_control(), 0x1E);
  EXPECT_EQ(cga.colour_select(), 0x3F);
  EXPECT_EQ(cga.in(kModeControl), 0xFF);
  EXPECT_EQ(cga.in(kColourSelect), 0xFF);
}

TEST_F(CgaTest, DisplayMemoryIsTheMachinesB800) {
  memory.set_byte(Memory::linear(0xB800, 0x10), 'A');
  EXPECT_EQ(cga.display_byte(0x10), 'A');
  EXPECT_EQ(cga.display_byte(0x4010), 'A');  // 16 KB, mirrored
}

// The machine layer's start-up check: wait for retrace to start and end, count reads until
// it starts again.
int frame_rate_count(CgaAdapter& cga, uint16_t port) {
  auto retrace = [&] { return (cga.in(port)&kStatusVerticalRetrace) != 0; };
  for (int i = 0; i < 1 << 20 && !retrace(); ++i) {
  }
  for (int i = 0; i < 1 << 20 && retrace(); ++i) {
  }
  int count = 0;
  while (!retrace() && count < 1 << 20) ++count;
  return count;
}

TEST_F(CgaTest, VirtualClockGivesAFixedFrameOfReads) {
  clock.set_virtual(true);
  int count = frame_rate_count(cga, kStatus);
  // The read that saw retrace end is the first of the frame's 984 reads without it.
  EXPECT_EQ(count + 1, (kLines - kRetraceLines) * kReadsPerLine);
  EXPECT_LT(count, 0x700);  // so the check finds a 60 Hz display
  EXPECT_EQ(frame_rate_count(cga, kMonoStatus), count);
  // A frame's reads: bit 3 for 16 lines; bit 0 whenever nothing is shown.
  int retrace = 0, not_showing = 0;
  for (int i = 0; i < kReadsPerFrame; ++i) {
    uint8_t s = cga.in(kStatus);
    retrace += (s & kStatusVerticalRetrace) != 0;
    not_showing += (s & kStatusNotShowing) != 0;
  }
  EXPECT_EQ(retrace, kRetraceLines * kReadsPerLine);
  EXPECT_EQ(not_showing, kShownLines + (kLines - kShownLines) * kReadsPerLine);
}

TEST_F(CgaTest, HostClockRetraceComesRoundInRealTime) {
  using namespace std::chrono;
  auto deadline = steady_clock::now() + seconds(2);
  bool seen_on = false, seen_off = false;
  while (!(seen_on && seen_off) && steady_clock::now() < deadline) {
    bool on = cga.in(kStatus)&kStatusVerticalRetrace;
    (on ? seen_on : seen_off) = true;
  }
  EXPECT_TRUE(seen_on);
  EXPECT_TRUE(seen_off);
}

TEST(MachineDisplayDevices, AttachedOnThePortBus) {
  Machine m;
  m.ports.out8(0x3C1, 0x0E);
  m.ports.out8(0x3C1, 0x80);
  EXPECT_EQ(m.vdp.reg(0), 0x0E);
  m.ports.out8(0x3D9, 0x21);
  EXPECT_EQ(m.cga.colour_select(), 0x21);
  m.ports.out8(0x3B4, 14);
  m.ports.out8(0x3B5, 0x07);
  EXPECT_EQ(m.ports.in8(0x3D5), 0x07);
  EXPECT_EQ(m.ports.in8(0x3C2), 0xFF);
  m.clock.set_virtual(true);
  EXPECT_EQ(m.ports.in8(0x3DA) & ~(kStatusNotShowing | kStatusVerticalRetrace), 0);
}

}  // namespace
}  // namespace tarvic::platform
