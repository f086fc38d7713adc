// CHAIN: the variables COMMON passes, ALL, MERGE, DELETE, the start line, and the errors.
#include <gtest/gtest.h>

#include <string>

#include "files/dos_commands_fixture.h"

namespace tarvic::test {
namespace {

// These tests chain from one small program to another and judge by the console output which
// variables and lines came through. The target is written as a text file into the fixture's drive
// folder or typed and saved there, then the calling program is typed line by line. Where a test
// calls output() just before RUN, it drops earlier text so that the comparison sees only the run.
// The error cases look at the error number instead.
TEST_F(DosCommandsTest, CommonPassesTheNamedVariablesOnly) {
  write("NEXT.BAS",
        "10 PRINT A;B$;C(3);D%;\"[\";E;\"]\"\r\n"
        "20 PRINT S$\r\n");
  ASSERT_TRUE(type("10 COMMON A,B$,C(),D%"));
  ASSERT_TRUE(type("20 COMMON S$"));
  // B$ and S$ get their values from literals in the program text that CHAIN replaces, so printing
  // them later shows that the strings outlive that text.
  ASSERT_TRUE(type("30 DIM C(5):C(3)=7:A=1.5:B$=\"HI\":D%=-2:E=99:S$=\"LIT\""));
  ASSERT_TRUE(type("40 CHAIN \"NEXT\""));
  output();
  ASSERT_TRUE(type("RUN"));
  // E was 99 but is in neither COMMON statement, so it prints as 0 between the brackets.
  EXPECT_EQ(output(), " 1.5 HI 7 -2 [ 0 ]\nLIT\n");
}

TEST_F(DosCommandsTest, ChainAllPassesEveryVariableAndStartsAtTheLine) {
  write("NEXT.BAS",
        "10 PRINT \"NOT HERE\"\r\n"
        "20 PRINT X;Y$;Z(2)\r\n");
  // Y$ is joined at run time, so this covers a string that is not a literal of the program.
  ASSERT_TRUE(type("10 X=5:Y$=\"S\"+\"T\":DIM Z(4):Z(2)=3"));
  ASSERT_TRUE(type("20 CHAIN \"NEXT\",20,ALL"));
  output();
  ASSERT_TRUE(type("RUN"));
  EXPECT_EQ(output(), " 5 ST 3 \n");
}

TEST_F(DosCommandsTest, ChainMergeKeepsTheProgramAndTheVariables) {
  write("OVL.BAS", "30 PRINT \"OVERLAY\";V\r\n40 END\r\n");
  ASSERT_TRUE(type("10 V=42"));
  ASSERT_TRUE(type("20 IF V=0 THEN END"));
  ASSERT_TRUE(type("30 CHAIN MERGE \"OVL\",30,ALL"));
  output();
  ASSERT_TRUE(type("RUN"));
  EXPECT_EQ(output(), "OVERLAY 42 \n");
  ASSERT_TRUE(type("LIST"));
  EXPECT_EQ(output(), "10 V=42\n20 IF V=0 THEN END\n30 PRINT \"OVERLAY\";V\n40 END\n");
}

TEST_F(DosCommandsTest, ChainMergeDeletesTheRangeFirst) {
  write("OVL.BAS", "100 PRINT \"NEW\";K\r\n");
  ASSERT_TRUE(type("10 COMMON K:K=9:CHAIN MERGE \"OVL\",100,DELETE 100-200"));
  ASSERT_TRUE(type("100 PRINT \"OLD 100\""));
  ASSERT_TRUE(type("200 PRINT \"OLD 200\""));
  output();
  ASSERT_TRUE(type("RUN"));
  EXPECT_EQ(output(), "NEW 9 \n");
  ASSERT_TRUE(type("LIST"));
  EXPECT_EQ(output(),
            "10 COMMON K:K=9:CHAIN MERGE \"OVL\",100,DELETE 100-200\n100 PRINT \"NEW\";K\n");
}

TEST_F(DosCommandsTest, ChainOfATokenizedProgramKeepsOptionBase) {
  ASSERT_TRUE(type("10 PRINT \"SECOND\";Q;LBOUND"));
  ASSERT_TRUE(type("NEW"));
  ASSERT_TRUE(type("10 PRINT \"SECOND\";Q"));
  ASSERT_TRUE(type("SAVE \"SECOND\""));
  ASSERT_TRUE(type("NEW"));
  ASSERT_TRUE(type("10 OPTION BASE 1:COMMON Q:Q=3:CHAIN \"SECOND\""));
  output();
  ASSERT_TRUE(type("RUN"));
  EXPECT_EQ(output(), "SECOND 3 \n");
  // SECOND sets no option base itself, so the 1 can only come from the calling program.
  EXPECT_EQ(in_->values.OptionBase, 1);
}

TEST_F(DosCommandsTest, ChainErrors) {
  const struct {
    const char* program;
    int error;
  } cases[] = {
      {"10 CHAIN \"NONE\"", 53},
      {"10 CHAIN \"B\",1000", 5},  // B has no line 1000: after B is loaded
      {"10 CHAIN MERGE \"T\"", 54},
      {"10 CHAIN \"B\",,ALL,DELETE 50-60", 5},
      {"10 CHAIN \"B\",,ALLX", 2},
      {"10 CHAIN \"B\",,DELETE 20-10", 5},
  };
  for (const auto& c : cases) {
    SetUp();
    write("B.BAS", "10 PRINT 1\r\n");
    ASSERT_TRUE(type("10 PRINT 1"));
    ASSERT_TRUE(type("SAVE \"T\""));
    ASSERT_TRUE(type(c.program));
    EXPECT_EQ(error_of("RUN"), c.error) << c.program;
    TearDown();
  }
  // The last TearDown in the loop released everything, and the test framework will call TearDown
  // once more, so it needs a new set to release.
  SetUp();
}

TEST_F(DosCommandsTest, ChainFromDirectMode) {
  write("B.BAS", "10 PRINT \"B RUNS\";N\r\n");
  ASSERT_TRUE(type("N=4"));
  ASSERT_TRUE(type("CHAIN \"B\",,ALL"));
  EXPECT_EQ(output(), "B RUNS 4 \n");
}

// The number of dimensions in COMMON's brackets is a constant of the old text: the reader must
// not take it for one of the new program's at the same place.
TEST_F(DosCommandsTest, CommonWithDimensionsLeavesNoConstantBehind) {
  ASSERT_TRUE(type("10 PRINT A$;\"|\";B$;\"|\";C$(1);\"|\";D%(2);\"|\";E"));
  ASSERT_TRUE(type("SAVE \"CP\""));
  ASSERT_TRUE(type("NEW"));
  ASSERT_TRUE(type("10 COMMON A$,C$(1)"));
  ASSERT_TRUE(type("20 A$=\"LITERAL STRING HERE\": DIM C$(3): C$(1)=\"ARR\""));
  ASSERT_TRUE(type("30 CHAIN \"CP\""));
  output();
  ASSERT_TRUE(type("RUN"));
  // Only A$ and C$ are in COMMON: B$ prints nothing, and D%(2) and E print as 0.
  EXPECT_EQ(output(), "LITERAL STRING HERE||ARR| 0 | 0 \n");
}

}  // namespace
}  // namespace tarvic::test
