// SHELL: the child sees the environment block and runs in the current folder; the command's
// length limit; a missing command processor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/dos_commands_fixture.h"
#include "platform/environment.h"

namespace tarvic::test {
namespace {

TEST_F(DosCommandsTest, ShellSeesTheEnvironmentAndTheCurrentFolder) {
  platform::build_environment(machine_->memory, platform::Dos::kPspSegment, {"PATH=/usr/bin:/bin"});
  in_->EnvironmentCapacity = 0;
  ASSERT_TRUE(type("ENVIRON \"PATH=\""));  // room for X
  ASSERT_TRUE(type("ENVIRON \"X=SEEN\""));
  ASSERT_TRUE(type("MKDIR \"SUB\""));
  ASSERT_TRUE(type("CHDIR \"SUB\""));
  ASSERT_TRUE(type("PRINT \"BEFORE\";"));
  ASSERT_TRUE(type("SHELL \"echo $X; pwd; echo made > OUT.TXT\""));
  ASSERT_TRUE(type("PRINT \"AFTER\""));
  std::string here = std::filesystem::canonical(dir_ / "SUB").string();
  // The interpreter's output so far comes first.
  EXPECT_EQ(output(), "BEFORE\nSEEN\n" + here + "\nAFTER\n");
  EXPECT_EQ(read("SUB/OUT.TXT"), "made\n");
}

TEST_F(DosCommandsTest, ShellCommandLengthAndCommandProcessor) {
  ASSERT_TRUE(type("SHELL \"true" + std::string(123, ' ') + "\""));  // 127 characters
  EXPECT_EQ(error_of("SHELL \"true" + std::string(124, ' ') + "\""), 5);
  SetUp();
  ASSERT_TRUE(type("ENVIRON \"COMSPEC=\""));
  EXPECT_EQ(error_of("SHELL \"true\""), 76);
  SetUp();
  platform::build_environment(machine_->memory, platform::Dos::kPspSegment, {});
  in_->EnvironmentCapacity = 0;
  ASSERT_TRUE(type("ENVIRON \"COMSPEC=/nonexistent/sh\""));
  EXPECT_EQ(error_of("SHELL \"true\""), 53);
}

}  // namespace
}  // namespace tarvic::test
