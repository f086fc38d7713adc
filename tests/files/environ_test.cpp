// ENVIRON and ENVIRON$ on a known environment block: adding, replacing and removing entries,
// the block's fixed room, and the errors.
#include "files/environ.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/dos_commands_fixture.h"
#include "platform/environment.h"

namespace tarvic::test {
namespace {

class EnvironTest : public DosCommandsTest {
 protected:
  // A block holding COMSPEC and these strings; its room is measured anew.
  void use(const std::vector<std::string>& host) {
    platform::build_environment(machine_->memory, platform::Dos::kPspSegment, host);
    in_->EnvironmentCapacity = 0;
  }
  std::vector<std::string> block() {
    return platform::environment_strings(machine_->memory, environment_segment(*in_));
  }
};

TEST_F(EnvironTest, TheBlockStartsAsTheHostsWithComspecFirst) {
  use({"HOME=/h", "COMSPEC=C:\\OTHER.COM", "=BAD", "NOEQUALS", "TAB=\tX", "Lower=case"});
  EXPECT_EQ(block(), (std::vector<std::string>{"COMSPEC=/bin/sh", "HOME=/h", "Lower=case"}));
}

TEST_F(EnvironTest, AddReplaceAndRemove) {
  // 16 + 8 + 1 bytes in use: the room is 32, so 7 more bytes fit.
  use({"PATH=/b"});
  EXPECT_EQ(environment_room(*in_), 32);
  ASSERT_TRUE(type("ENVIRON \"X=1\""));
  ASSERT_TRUE(type("PRINT ENVIRON$(\"X\");ENVIRON$(3);\"|\";ENVIRON$(4);\"|\""));
  EXPECT_EQ(output(), "1X=1||\n");
  ASSERT_TRUE(type("ENVIRON \"PATH=/c\""));  // replaced: moves to the end
  EXPECT_EQ(block(), (std::vector<std::string>{"COMSPEC=/bin/sh", "X=1", "PATH=/c"}));
  ASSERT_TRUE(type("ENVIRON \"X=\""));
  ASSERT_TRUE(type("ENVIRON \"PATH=;\""));
  EXPECT_EQ(block(), (std::vector<std::string>{"COMSPEC=/bin/sh"}));
  ASSERT_TRUE(type("ENVIRON \"path=LOWER\""));  // names are compared exactly
  ASSERT_TRUE(type("PRINT \"[\";ENVIRON$(\"PATH\");\"][\";ENVIRON$(\"path\");\"]\""));
  EXPECT_EQ(output(), "[][LOWER]\n");
}

TEST_F(EnvironTest, TheRoomDoesNotGrow) {
  use({"PATH=/b"});
  EXPECT_EQ(error_of("ENVIRON \"LONGER=12345678\""), 7);
  // The block is as it was.
  EXPECT_EQ(block(), (std::vector<std::string>{"COMSPEC=/bin/sh", "PATH=/b"}));
}

TEST_F(EnvironTest, Errors) {
  const struct {
    const char* line;
    int error;
  } cases[] = {
      {"ENVIRON \"X\"", 5},       {"ENVIRON \"=1\"", 5},       {"PRINT ENVIRON$(0)", 5},
      {"PRINT ENVIRON$(256)", 5}, {"PRINT ENVIRON$(\"\")", 5}, {"PRINT ENVIRON$(\"A=B\")", 5},
      {"PRINT ENVIRON(1)", 2},    {"ENVIRON 1", 13},
  };
  for (const auto& c : cases) {
    SetUp();
    EXPECT_EQ(error_of(c.line), c.error) << c.line;
    TearDown();
  }
  SetUp();
}

TEST_F(EnvironTest, AValueLongerThanAStringIsStringTooLong) {
  use({"BIG=" + std::string(300, 'x')});
  EXPECT_EQ(error_of("PRINT ENVIRON$(\"BIG\")"), 15);
}

}  // namespace
}  // namespace tarvic::test
