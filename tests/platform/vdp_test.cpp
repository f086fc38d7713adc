// The display processor, driven through its ports as the machine layer drives it: registers
// (direct and indirect), the address counter, every command and direction, the page layout
// of each pixel format, the streams and the logic codes.
#include "platform/vdp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace tarvic::platform {
namespace {

using namespace vdp;

constexpr uint8_t kFormat256x4 = 0x06;  // SCREEN 3: 4 bits, 128-byte lines
constexpr uint8_t kFormat512x4 = 0x0A;  // SCREEN 4: 4 bits, 256-byte lines
constexpr uint8_t kFormat256x8 = 0x0E;  // SCREEN 5: 8 bits, 256-byte lines

class VdpTest : public ::testing::Test {
 protected:
  void reg(uint8_t n, uint8_t v) {
    vdp.out(kControl, v);
    vdp.out(kControl, 0x80 + n);
  }
  // Registers from `first` on through register 17 and the indirect port.
  void regs(uint8_t first, std::initializer_list<uint8_t> values) {
    reg(kRegIndirect, first);
    for (uint8_t v : values) vdp.out(kIndirect, v);
  }
  uint8_t status(uint8_t n) {
    reg(kRegStatusSelect, n);
    return vdp.in(kControl);
  }
  void set_address(uint32_t a, bool write) {
    reg(kRegAddressHigh, static_cast<uint8_t>(a >> 14));
    vdp.out(kControl, static_cast<uint8_t>(a));
    vdp.out(kControl, static_cast<uint8_t>(((a >> 8) & 0x3F) | (write ? 0x40 : 0)));
  }
  static uint8_t lo(int v) { return static_cast<uint8_t>(v); }
  static uint8_t hi(int v) { return static_cast<uint8_t>(v >> 8); }
  // A command with destination, size, colour, argument: registers 36-46 in one run.
  void dest_command(int x, int y, int w, int h, uint8_t colour, uint8_t arg, uint8_t cmd) {
    regs(kRegDestX, {lo(x), hi(x), lo(y), hi(y), lo(w), hi(w), lo(h), hi(h), colour, arg, cmd});
  }
  // Registers 32-46: source, destination, size, colour, argument, command.
  void copy_command(int sx, int sy, int dx, int dy, int w, int h, uint8_t arg, uint8_t cmd) {
    regs(kRegSourceX, {lo(sx), hi(sx), lo(sy), hi(sy), lo(dx), hi(dx), lo(dy), hi(dy), lo(w), hi(w),
                       lo(h), hi(h), 0, arg, cmd});
  }
  void source_command(int x, int y, int w, int h, uint8_t arg, uint8_t cmd) {
    regs(kRegSourceX, {lo(x), hi(x), lo(y), hi(y)});
    regs(kRegWidth, {lo(w), hi(w), lo(h), hi(h), 0, arg, cmd});
  }
  void pset(int x, int y, uint8_t colour, uint8_t logic = kLogicPset) {
    dest_command(x, y, 0, 0, colour, 0, kCmdSetPoint | logic);
  }
  uint8_t point(int x, int y) {
    source_command(x, y, 0, 0, 0, kCmdReadPoint);
    return status(7);
  }
  bool busy() { return status(2) & kStatusCommand; }
  const uint8_t& mem(uint32_t a) { return vdp.memory()[a]; }

  Vdp vdp;
};

TEST_F(VdpTest, ValueThenRegisterWritesARegister) {
  reg(kRegMode0, kFormat256x4);
  reg(kRegPage, 3 * 32 + 0x1F);
  EXPECT_EQ(vdp.reg(kRegMode0), kFormat256x4);
  EXPECT_EQ(vdp.reg(kRegPage), 0x7F);
  EXPECT_EQ(vdp.shown_page_address(), 3u * 0x8000);
  reg(kRegMode0, kFormat256x8);
  reg(kRegPage, 1 * 32 + 0x1F);
  EXPECT_EQ(vdp.shown_page_address(), 0x10000u);
}

TEST_F(VdpTest, IndirectPortAdvancesUnlessBit7) {
  regs(kRegSourceX, {1, 2, 3, 4});
  EXPECT_EQ(vdp.reg(32), 1);
  EXPECT_EQ(vdp.reg(35), 4);
  EXPECT_EQ(vdp.reg(kRegIndirect), 36);
  reg(kRegIndirect, 0x80 + 40);
  for (uint8_t v : {7, 8, 9}) vdp.out(kIndirect, v);
  EXPECT_EQ(vdp.reg(40), 9);
  EXPECT_EQ(vdp.reg(41), 0);
  EXPECT_EQ(vdp.reg(kRegIndirect), 0x80 + 40);
  EXPECT_EQ(vdp.in(kIndirect), 0xFF);  // write-only
}

TEST_F(VdpTest, AddressCounterWritesReadsAndCarriesIntoRegister14) {
  // SCREEN 3, page 3: register 14 = 3 x 2, then address 0 of that page for writing.
  reg(kRegAddressHigh, 3 * 2);
  vdp.out(kControl, 0x00);
  vdp.out(kControl, 0x40);
  vdp.out(kData, 0xF0);
  vdp.out(kData, 0x0F);
  EXPECT_EQ(mem(3 * 0x8000), 0xF0);
  EXPECT_EQ(mem(3 * 0x8000 + 1), 0x0F);
  set_address(3 * 0x8000, false);
  EXPECT_EQ(vdp.in(kData), 0xF0);
  EXPECT_EQ(vdp.in(kData), 0x0F);
  // Crossing a 16 KB boundary moves register 14 on; the top of memory wraps to 0.
  set_address(0x3FFF, true);
  vdp.out(kData, 1);
  vdp.out(kData, 2);
  EXPECT_EQ(mem(0x4000), 2);
  EXPECT_EQ(vdp.reg(kRegAddressHigh), 1);
  set_address(0x1FFFF, true);
  vdp.out(kData, 5);
  vdp.out(kData, 6);
  EXPECT_EQ(mem(0x1FFFF), 5);
  EXPECT_EQ(mem(0), 6);
}

TEST_F(VdpTest, ReadingStatusRestartsAControlPair) {
  vdp.out(kControl, 0x55);  // half a pair, abandoned
  (void)vdp.in(kControl);
  reg(kRegBackdrop, 4);
  EXPECT_EQ(vdp.reg(kRegBackdrop), 4);
  EXPECT_EQ(vdp.reg(0x55 & 0x3F), 0);
}

TEST_F(VdpTest, ExpansionBitKeepsTheDataPortOffDisplayMemory) {
  reg(kRegArgument, kArgExpansion);
  set_address(0x100, true);
  vdp.out(kData, 0x77);
  EXPECT_EQ(mem(0x100), 0);
  reg(kRegArgument, 0);
  set_address(0x100, true);
  vdp.out(kData, 0x77);
  EXPECT_EQ(mem(0x100), 0x77);
}

// Where a point lands in each pixel format, pages included.
TEST_F(VdpTest, SetPointLandsWhereThePageLayoutSays) {
  struct Case {
    uint8_t mode;
    int x, y;
    uint8_t colour;
    uint32_t offset;
    uint8_t byte;
  };
  const Case cases[] = {
      {kFormat256x4, 0, 768, 9, 3 * 0x8000, 0x90},  // SCREEN 3 page 3, left pixel
      {kFormat256x4, 1, 768, 9, 3 * 0x8000, 0x09},  // the right half of the byte
      {kFormat256x4, 255, 979, 5, 3 * 0x8000 + 211 * 128 + 127, 0x05},  // page 3's last pixel
      {kFormat512x4, 511, 256 + 1, 3, 0x10000 + 256 + 255, 0x03},       // SCREEN 4 page 1
      {kFormat256x8, 10, 256 + 2, 200, 0x10000 + 2 * 256 + 10, 200},    // SCREEN 5 page 1
  };
  for (const Case& c : cases) {
    vdp.power_on();
    reg(kRegMode0, c.mode);
    pset(c.x, c.y, c.colour);
    EXPECT_EQ(mem(c.offset), c.byte) << int(c.mode) << " " << c.x << "," << c.y;
    EXPECT_EQ(point(c.x, c.y), c.colour);
    EXPECT_FALSE(busy());
  }
}

TEST_F(VdpTest, PointsOutsideTheLineAreClippedAndYWrapsInsideMemory) {
  reg(kRegMode0, kFormat256x4);
  pset(256, 0, 15);  // X past a 256-pixel line
  pset(511, 5, 15);
  for (uint8_t b : vdp.memory()) ASSERT_EQ(b, 0);
  EXPECT_EQ(point(300, 0), 0);
  pset(0, 1023, 7);  // the last line of memory in this format
  EXPECT_EQ(mem(1023 * 128), 0x70);
  reg(kRegMode0, kFormat256x8);
  pset(3, 1023, 7);  // 1023 lines of 256 bytes pass the end: the address wraps round
  EXPECT_EQ(mem((1023 * 256 + 3) & 0x1FFFF), 7);
}

TEST_F(VdpTest, ByteFillInEachDirection) {
  reg(kRegMode0, kFormat256x4);
  // X 4, width 4 pixels = bytes 2-3 of lines 10-11.
  dest_command(4, 10, 4, 2, 0xAB, 0, kCmdByteFill);
  EXPECT_FALSE(busy());
  for (int y : {10, 11}) {
    for (int b : {2, 3}) EXPECT_EQ(mem(y * 128 + b), 0xAB) << y << " " << b;
    EXPECT_EQ(mem(y * 128 + 1), 0);
    EXPECT_EQ(mem(y * 128 + 4), 0);
  }
  EXPECT_EQ(mem(12 * 128 + 2), 0);
  // Leftwards and upwards: from byte 2 of line 20 to bytes 1-2 of lines 19-20.
  dest_command(4, 20, 4, 2, 0x11, kArgLeft | kArgUp, kCmdByteFill);
  for (int y : {19, 20}) {
    EXPECT_EQ(mem(y * 128 + 1), 0x11);
    EXPECT_EQ(mem(y * 128 + 2), 0x11);
    EXPECT_EQ(mem(y * 128 + 3), 0);
  }
  EXPECT_EQ(mem(21 * 128 + 2), 0);
  EXPECT_EQ(mem(18 * 128 + 2), 0);
}

TEST_F(VdpTest, ByteFillClearsAWholeSCREEN3PageAndNoMore) {
  reg(kRegMode0, kFormat256x4);
  vdp.memory().fill(0x55);
  dest_command(0, 2 * 256, 256, 212, 0, 0, kCmdByteFill);
  for (uint32_t a = 0; a < Vdp::kMemorySize; ++a) {
    bool in_page = a >= 2 * 0x8000 && a < 2 * 0x8000 + 212 * 128;
    ASSERT_EQ(mem(a), in_page ? 0 : 0x55) << a;
  }
}

TEST_F(VdpTest, ByteFillIn8BitFormatIsAByteAPixel) {
  reg(kRegMode0, kFormat256x8);
  dest_command(250, 0, 10, 1, 0x42, 0, kCmdByteFill);  // runs off the line: clipped at 255
  for (int x = 250; x < 256; ++x) EXPECT_EQ(mem(x), 0x42);
  EXPECT_EQ(mem(256), 0);  // not the next line
}

// Scrolling text up and down and shifting cells: overlapping moves in every direction.
TEST_F(VdpTest, ByteCopyMovesOverlappingBlocksInEveryDirection) {
  reg(kRegMode0, kFormat256x8);
  auto fill_lines = [&] {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) vdp.memory()[y * 256 + x] = static_cast<uint8_t>(y * 16 + x);
  };
  // Up: lines 2-7 to 0-5.
  fill_lines();
  copy_command(0, 2, 0, 0, 8, 6, 0, kCmdByteCopy);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(mem(y * 256 + 3), (y + 2) * 16 + 3) << y;
  // Down (the copy runs upwards, from the bottom line): lines 0-5 to 2-7.
  fill_lines();
  copy_command(0, 5, 0, 7, 8, 6, kArgUp, kCmdByteCopy);
  for (int y = 2; y < 8; ++y) EXPECT_EQ(mem(y * 256 + 3), (y - 2) * 16 + 3) << y;
  EXPECT_EQ(mem(1 * 256 + 3), 1 * 16 + 3);
  // Right (the copy runs leftwards, from the right end): pixels 0-5 to 2-7 of line 0.
  fill_lines();
  copy_command(5, 0, 7, 0, 6, 1, kArgLeft, kCmdByteCopy);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(mem(x), x - 2) << x;
  // Left: pixels 2-7 to 0-5.
  fill_lines();
  copy_command(2, 0, 0, 0, 6, 1, 0, kCmdByteCopy);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(mem(x), x + 2) << x;
  EXPECT_FALSE(busy());
}

// Against its direction a copy reads bytes it has just written, as it would byte by byte.
TEST_F(VdpTest, ByteCopyAgainstItsDirectionRepeatsBytes) {
  reg(kRegMode0, kFormat256x8);
  for (int x = 0; x < 8; ++x) vdp.memory()[x] = static_cast<uint8_t>(x + 1);
  copy_command(0, 0, 2, 0, 6, 1, 0, kCmdByteCopy);  // rightwards onto itself, 2 bytes on
  for (int x = 0; x < 8; ++x) EXPECT_EQ(mem(x), x < 2 ? x + 1 : x % 2 + 1) << x;
}

TEST_F(VdpTest, ByteCopyIn4BitFormatMovesWholeBytes) {
  reg(kRegMode0, kFormat256x4);
  vdp.memory()[0] = 0x12;
  vdp.memory()[1] = 0x34;
  vdp.memory()[2] = 0x56;  // a 6-pixel cell: 3 bytes
  copy_command(0, 0, 6, 8, 6, 1, 0, kCmdByteCopy);
  EXPECT_EQ(mem(8 * 128 + 3), 0x12);
  EXPECT_EQ(mem(8 * 128 + 4), 0x34);
  EXPECT_EQ(mem(8 * 128 + 5), 0x56);
}

TEST_F(VdpTest, LineCommandDrawsRunsAndSlopes) {
  reg(kRegMode0, kFormat256x8);
  // A run of N pixels: width N - 1, height 0.
  dest_command(10, 3, 4, 0, 9, 0, kCmdLine);
  for (int x = 9; x <= 15; ++x) EXPECT_EQ(mem(3 * 256 + x), (x >= 10 && x <= 14) ? 9 : 0) << x;
  // Leftwards and upwards, long side Y: from (50, 40) 4 up, 2 left.
  dest_command(50, 40, 4, 2, 7, kArgLeft | kArgUp | kArgMajorY, kCmdLine);
  EXPECT_EQ(mem(40 * 256 + 50), 7);
  EXPECT_EQ(mem(36 * 256 + 48), 7);
  int drawn = 0;
  for (int y = 30; y <= 45; ++y)
    for (int x = 40; x <= 55; ++x) drawn += mem(y * 256 + x) == 7;
  EXPECT_EQ(drawn, 5);
  // A line with a logic code: XOR over the run restores it.
  dest_command(10, 3, 4, 0, 9, 0, kCmdLine | kLogicXor);
  EXPECT_EQ(mem(3 * 256 + 12), 0);
}

// GET of a 3 x 3 block in SCREEN 3: nine pixels streamed out, packed two to a byte (first in
// the low half), five bytes with the ninth pixel in the low half of the fifth.
TEST_F(VdpTest, StreamOutDeliversABlockPixelByPixel) {
  reg(kRegMode0, kFormat256x4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) pset(20 + x, 256 + y, static_cast<uint8_t>(1 + y * 3 + x));
  source_command(20, 256, 3, 3, 0, kCmdStreamOut);
  EXPECT_TRUE(busy());
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 9; ++i) pixels.push_back(status(7));
  EXPECT_FALSE(busy());  // the block is done
  EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  std::vector<uint8_t> packed((9 + 1) / 2, 0);
  for (size_t i = 0; i < pixels.size(); ++i) packed[i / 2] |= pixels[i] << (i % 2 ? 4 : 0);
  EXPECT_EQ(packed.size(), 5u);
  EXPECT_EQ(packed[4], 0x09);
  // A PAINT scan leftwards over a wide block, stopped early.
  source_command(22, 257, 511, 211, kArgLeft, kCmdStreamOut);
  EXPECT_EQ(status(7), 6);
  EXPECT_EQ(status(7), 5);
  EXPECT_EQ(status(7), 4);
  EXPECT_EQ(status(7), 0);  // left of the block
  EXPECT_TRUE(busy());
  reg(kRegCommand, kCmdStop);
  EXPECT_FALSE(busy());
  EXPECT_EQ(status(7), 0);  // a plain read now: no pixel is taken
}

TEST_F(VdpTest, StreamInTakesTheFirstPixelFromRegister44ThenEveryWrite) {
  reg(kRegMode0, kFormat256x4);
  dest_command(8, 768, 3, 3, 1, 0, kCmdStreamIn | kLogicPset);
  EXPECT_TRUE(busy());
  reg(kRegIndirect, 0x80 + kRegColour);
  for (uint8_t c = 2; c <= 9; ++c) vdp.out(kIndirect, c);
  EXPECT_FALSE(busy());
  // Row 0 of the block: pixels 8, 9, 10 of line 768 = bytes 4 and 5 of page 3's first line.
  EXPECT_EQ(mem(3 * 0x8000 + 4), 0x12);
  EXPECT_EQ(mem(3 * 0x8000 + 5), 0x30);
  EXPECT_EQ(mem(3 * 0x8000 + 2 * 128 + 4), 0x78);
  EXPECT_EQ(mem(3 * 0x8000 + 2 * 128 + 5), 0x90);
  // After the block further writes are plain register writes.
  vdp.out(kIndirect, 15);
  EXPECT_EQ(mem(3 * 0x8000 + 3 * 128 + 4), 0);
}

TEST_F(VdpTest, StopEndsAStreamInEarly) {
  reg(kRegMode0, kFormat256x8);
  dest_command(0, 0, 511, 211, 5, 0, kCmdStreamIn);
  reg(kRegIndirect, 0x80 + kRegColour);
  vdp.out(kIndirect, 6);
  reg(kRegCommand, kCmdStop);
  EXPECT_FALSE(busy());
  vdp.out(kIndirect, 7);
  EXPECT_EQ(mem(0), 5);
  EXPECT_EQ(mem(1), 6);
  EXPECT_EQ(mem(2), 0);
}

TEST_F(VdpTest, LogicCodesCombineSourceWithDestination) {
  struct Case {
    uint8_t logic, dst, src, result;
  };
  const Case cases[] = {
      {kLogicPset, 0x5, 0xA, 0xA},
      {kLogicAnd, 0x6, 0xC, 0x4},
      {kLogicOr, 0x6, 0x9, 0xF},
      {kLogicXor, 0x6, 0xC, 0xA},
      {kLogicPreset, 0x5, 0x3, 0xC},  // the inverted source
      {kLogicTransparent | kLogicPset, 0x5, 0x0, 0x5},
      {kLogicTransparent | kLogicOr, 0x5, 0x2, 0x7},
  };
  reg(kRegMode0, kFormat256x4);
  for (const Case& c : cases) {
    pset(3, 1, c.dst);
    pset(3, 1, c.src, c.logic);
    EXPECT_EQ(point(3, 1), c.result) << int(c.logic);
    EXPECT_EQ(point(2, 1), 0);  // the other half of the byte is left alone
  }
  reg(kRegMode0, kFormat256x8);
  pset(0, 0, 0x5A);
  pset(0, 0, 0x0F, kLogicPreset);
  EXPECT_EQ(point(0, 0), 0xF0);
}

TEST_F(VdpTest, StreamInWithXorTwiceRestoresThePicture) {
  reg(kRegMode0, kFormat512x4);
  for (int i = 0; i < 64; ++i) vdp.memory()[i] = static_cast<uint8_t>(i * 37);
  const Vdp::MemoryBytes before = vdp.memory();
  for (int pass = 0; pass < 2; ++pass) {
    dest_command(4, 0, 5, 2, 0xF, 0, kCmdStreamIn | kLogicXor);
    reg(kRegIndirect, 0x80 + kRegColour);
    for (uint8_t c = 0; c < 9; ++c) vdp.out(kIndirect, c);
    EXPECT_FALSE(busy());
    if (pass == 0) {
      EXPECT_NE(vdp.memory(), before);
    }
  }
  EXPECT_EQ(vdp.memory(), before);
}

TEST_F(VdpTest, LogicalFillAndCopyWorkOnPixels) {
  reg(kRegMode0, kFormat256x4);
  dest_command(1, 0, 3, 1, 0xC, 0, kCmdLogicalFill);
  EXPECT_EQ(mem(0), 0x0C);
  EXPECT_EQ(mem(1), 0xCC);
  copy_command(1, 0, 0, 5, 3, 1, 0, kCmdLogicalCopy);
  EXPECT_EQ(mem(5 * 128), 0xCC);
  EXPECT_EQ(mem(5 * 128 + 1), 0xC0);
}

TEST_F(VdpTest, UnknownCommandsAndEmptyBlocksFinishAtOnce) {
  for (uint8_t cmd : {0x10, 0x20, 0x30, 0x60, 0xE0, 0xF0}) {
    dest_command(0, 0, 10, 10, 0xFF, 0, cmd);
    EXPECT_FALSE(busy()) << int(cmd);
  }
  dest_command(0, 0, 0, 5, 0xFF, 0, kCmdStreamIn);
  EXPECT_FALSE(busy());
  dest_command(0, 0, 5, 0, 0xFF, 0, kCmdByteFill);
  for (uint8_t b : vdp.memory()) ASSERT_EQ(b, 0);
}

// Whatever the ports are sent, the device stays inside its memory (the sanitizer build
// checks every access).
TEST_F(VdpTest, RandomPortTrafficStaysInBounds) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint16_t port = static_cast<uint16_t>(0x3C0 + rng() % 4);
    if (rng() % 3) {
      vdp.out(port, static_cast<uint8_t>(rng()));
    } else {
      (void)vdp.in(port);
    }
  }
  SUCCEED();
}

}  // namespace
}  // namespace tarvic::platform
