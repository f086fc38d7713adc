// CLEAR's memory arguments: where they leave the stack and string bounds.
#include <gtest/gtest.h>

#include <string>

#include "editing_test_fixture.h"

namespace tarvic::test {
namespace {

class ClearCommand : public EditingTest {
 protected:
  // The bounds one CLEAR sets, and the state every clear leaves below them.
  void expect_bounds(uint16_t top, uint16_t stack) {
    const Interp& i = in();
    EXPECT_EQ(i.StackTop, top);
    EXPECT_EQ(i.StackLimit, top - stack);
    EXPECT_EQ(i.ws.byte(i.StackLimit - 1), 0);
    EXPECT_EQ(i.StringTop, i.StackLimit - 2);
    EXPECT_EQ(i.StringFree, i.StringTop);
    EXPECT_EQ(i.SP, top - 2);
    EXPECT_EQ(i.ws.word(top - 2), 0);
  }
};

TEST_F(ClearCommand, ArgumentsSetTheTopAndTheStack) {
  struct Case {
    const char* statement;
    uint16_t top, stack;
  } cases[] = {
      {"CLEAR ,40000", 40000, 512},
      {"CLEAR ,,2048", 40000, 2048},
      {"CLEAR 7", 40000, 2048},
      {"CLEAR ,,241", 40000, 241},
      {"CLEAR ,&HF000,1024", 0xF000, 1024},
      {"CLEAR ,,,2048", 0xF000, 1024},
      {"CLEAR ,,,65535", 0xF000, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(run(c.statement), 0);
    expect_bounds(c.top, c.stack);
  }
}

TEST_F(ClearCommand, RefusalsLeaveTheBoundsAlone) {
  ASSERT_EQ(run("CLEAR ,40000,1024"), 0);
  struct Case {
    const char* statement;
    uint8_t error;
  } cases[] = {
      {"CLEAR ,0", 5},      {"CLEAR -1", 5},       {"CLEAR ,65535", 7},      {"CLEAR ,,240", 7},
      {"CLEAR ,,40002", 7}, {"CLEAR ,5000", 7},    {"CLEAR ,", 2},           {"CLEAR ,,1024,", 2},
      {"CLEAR ,,,2047", 5}, {"CLEAR ,,,-4096", 5}, {"CLEAR ,,,16777216", 5}, {"CLEAR ,,,2048 X", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(run(c.statement), c.error);
    EXPECT_EQ(in().StackTop, 40000);
    EXPECT_EQ(in().StackLimit, 40000 - 1024);
  }
}

TEST_F(ClearCommand, StackMustStayClearOfTheProgram) {
  // The stack's lowest byte must lie more than 20 bytes above the program's end.
  uint16_t end = in().SimpleVarStart;
  std::string at_gap = "CLEAR ," + std::to_string(end + 20 + 512);
  std::string above_gap = "CLEAR ," + std::to_string(end + 21 + 512);
  EXPECT_EQ(run(at_gap), 7);
  EXPECT_EQ(run(above_gap), 0);
  EXPECT_EQ(in().StackLimit, end + 21);
}

TEST_F(ClearCommand, ReservationInsideTheWorkspaceLowersTheTop) {
  uint32_t seg = in().ws.segment();
  // Paragraph seg + 0x800 lies 32768 bytes into the Workspace: the top moves below it.
  std::string inside = "CLEAR ,,," + std::to_string(0x10000 + seg + 0x800);
  EXPECT_EQ(run(inside), 0);
  expect_bounds(32766, 512);
  // A paragraph outside the Workspace, or a value below 65536, moves nothing.
  std::string outside = "CLEAR ,65534,512," + std::to_string(0x10000 + seg + 0x1000);
  EXPECT_EQ(run(outside), 0);
  expect_bounds(65534, 512);
  EXPECT_EQ(run("CLEAR ,,,60000"), 0);
  expect_bounds(65534, 512);
}

TEST_F(ClearCommand, EmptiesTheVariablesAndRefusesCont) {
  store("10 END");
  in().ArrayStart = in().ArrayEnd = in().SimpleVarStart + 7;  // as if variables existed
  in().StringFree = in().StringTop - 5;
  in().ContPtr = in().ProgramStart;
  in().OnErrorLine = in().ProgramStart;
  EXPECT_EQ(run("CLEAR"), 0);
  EXPECT_EQ(in().ArrayStart, in().SimpleVarStart);
  EXPECT_EQ(in().ArrayEnd, in().SimpleVarStart);
  EXPECT_EQ(in().StringFree, in().StringTop);
  EXPECT_EQ(in().ContPtr, 0);
  EXPECT_EQ(in().OnErrorLine, 0);
}

}  // namespace
}  // namespace tarvic::test
