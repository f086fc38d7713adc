// BSAVE and BLOAD: the file's header and bytes, and the round trip through memory.
#include <gtest/gtest.h>

#include <string>

#include "files/dos_commands_fixture.h"
#include "platform/memory.h"

namespace tarvic::test {
namespace {

TEST_F(DosCommandsTest, BsaveWritesTheHeaderTheBytesAndCtrlZ) {
  platform::Memory& mem = machine_->memory;
  const uint16_t seg = 0x5000;
  for (uint32_t i = 0; i < 300; ++i)
    mem.set_byte(platform::Memory::linear(seg, 0x1234) + i, static_cast<uint8_t>(i * 13 + 1));
  ASSERT_TRUE(type("DEF SEG=&H5000"));
  ASSERT_TRUE(type("BSAVE \"IMAGE\",&H1234,300"));
  std::string f = read("IMAGE.BAS");
  ASSERT_EQ(f.size(), 7u + 300u + 1u);
  EXPECT_EQ(f.substr(0, 7), std::string("\xFD\x00\x50\x34\x12\x2C\x01", 7));
  for (uint32_t i = 0; i < 300; ++i)
    ASSERT_EQ(static_cast<uint8_t>(f[7 + i]), static_cast<uint8_t>(i * 13 + 1)) << i;
  EXPECT_EQ(f.back(), '\x1A');

  // Back where it came from, byte for byte, and at an offset of the DEF SEG segment.
  for (uint32_t i = 0; i < 300; ++i) mem.set_byte(platform::Memory::linear(seg, 0x1234) + i, 0);
  ASSERT_TRUE(type("DEF SEG=0"));
  ASSERT_TRUE(type("BLOAD \"IMAGE\""));
  ASSERT_TRUE(type("DEF SEG=&H6000"));
  ASSERT_TRUE(type("BLOAD \"IMAGE\",512"));
  for (uint32_t i = 0; i < 300; ++i) {
    uint8_t want = static_cast<uint8_t>(i * 13 + 1);
    ASSERT_EQ(mem.byte(platform::Memory::linear(seg, 0x1234) + i), want) << i;
    ASSERT_EQ(mem.byte(platform::Memory::linear(0x6000, 512) + i), want) << i;
  }
  // Nothing past the image's length was written (the Ctrl-Z stays in the file).
  EXPECT_EQ(mem.byte(platform::Memory::linear(0x6000, 512) + 300), 0);
}

TEST_F(DosCommandsTest, BsaveOfAHundredBytesIsAFileOf108) {
  // Without DEF SEG the segment is the Workspace's own.
  ASSERT_TRUE(type("BSAVE \"S\",0,100"));
  std::string f = read("S.BAS");
  ASSERT_EQ(f.size(), 108u);
  uint16_t seg = in_->ws.segment();
  const std::string header{'\xFD', static_cast<char>(seg), static_cast<char>(seg >> 8), 0, 0, 100,
                           0};
  EXPECT_EQ(f.substr(0, 7), header);
  EXPECT_EQ(f.substr(7, 100), std::string(reinterpret_cast<const char*>(in_->ws.data()), 100));
}

TEST_F(DosCommandsTest, DamagedImagesAndBadStatements) {
  write("NOTIMG.BAS", "\xFF\x01\x02");
  write("SHORT.BAS", "\xFD\x00");
  // A length beyond the file: what is there is loaded.
  write("CUT.BAS", std::string("\xFD\x00\x60\x00\x00\xFF\xFF\x41\x42", 9));
  const struct {
    const char* line;
    int error;
  } cases[] = {
      {"BLOAD \"NOTIMG\"", 54}, {"BLOAD \"SHORT\"", 54}, {"BLOAD \"NONE\"", 53},
      {"BSAVE \"X\",0", 2},     {"BLOAD \"X\",0,1", 2},  {"BSAVE \"LPT1:\",0,1", 68},
      {"BLOAD \"CUT\"", 0},
  };
  for (const auto& c : cases) {
    SetUp();
    write("NOTIMG.BAS", "\xFF\x01\x02");
    write("SHORT.BAS", "\xFD\x00");
    write("CUT.BAS", std::string("\xFD\x00\x60\x00\x00\xFF\xFF\x41\x42", 9));
    EXPECT_EQ(error_of(c.line), c.error) << c.line;
    if (c.error == 0) {
      EXPECT_EQ(machine_->memory.byte(platform::Memory::linear(0x6000, 0)), 0x41);
      EXPECT_EQ(machine_->memory.byte(platform::Memory::linear(0x6000, 1)), 0x42);
    }
    TearDown();
  }
  SetUp();
}

TEST_F(DosCommandsTest, ProtectedProgramsRefuseImagesInDirectMode) {
  ASSERT_TRUE(type("10 PRINT 1"));
  ASSERT_TRUE(type("SAVE \"P\",P"));
  ASSERT_TRUE(type("LOAD \"P\""));
  EXPECT_EQ(error_of("BSAVE \"S\",0,10"), 5);
  EXPECT_FALSE(exists("S.BAS"));
}

}  // namespace
}  // namespace tarvic::test
