// RENUM on the program bytes: a refused RENUM changes nothing, and a finished one leaves line
// numbers only.
#include <gtest/gtest.h>

#include "core/clear.h"
#include "core/text_reader.h"
#include "editing_test_fixture.h"

namespace tarvic::test {
namespace {

class Renum : public EditingTest {
 protected:
  void SetUp() override {
    store("10 GOTO 30");
    store("20 GOSUB 10:ON ERROR GOTO 0");
    store("30 END");
  }
  // The record of the n-th line (0 = the first).
  uint16_t record(int n) {
    uint16_t rec = in().ProgramStart;
    while (n-- > 0) rec = in().ws.word(rec);
    return rec;
  }
};

TEST_F(Renum, RefusalsChangeNothing) {
  const std::vector<uint8_t> before = program_bytes();
  struct Case {
    const char* statement;
    uint8_t error;
  } cases[] = {
      {"RENUM 65510,,10", 5}, {"RENUM 5,20", 5},        {"RENUM 10,20", 5}, {"RENUM 10,10,0", 5},
      {"RENUM 10,10,", 5},    {"RENUM 10,10,10,10", 2}, {"RENUM 10 X", 2},  {"RENUM 10,10,.", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(run(c.statement), c.error);
    EXPECT_EQ(program_bytes(), before);
    EXPECT_EQ(in().PointerFlag, 0);
  }
}

TEST_F(Renum, LeavesLineNumbersOnly) {
  in().PointerFlag = 0;
  refs_to_pointers(in(), false);  // as after running the jumps
  ASSERT_EQ(in().ws.byte(record(0) + 6), cst::LinePointer);
  EXPECT_EQ(run("RENUM 100,,5"), 0);
  EXPECT_EQ(in().PointerFlag, 0);
  EXPECT_EQ(in().ws.word(record(0) + 2), 100);
  EXPECT_EQ(in().ws.word(record(1) + 2), 105);
  EXPECT_EQ(in().ws.word(record(2) + 2), 110);
  // 10 GOTO 30: the GOTO token, the blank, then the reference as a number.
  EXPECT_EQ(in().ws.byte(record(0) + 6), cst::LineNumber);
  EXPECT_EQ(in().ws.word(record(0) + 7), 110);
  // 20 GOSUB 10: ...
  EXPECT_EQ(in().ws.byte(record(1) + 6), cst::LineNumber);
  EXPECT_EQ(in().ws.word(record(1) + 7), 100);
}

TEST_F(Renum, ErrorGotoZeroIsNoReference) {
  new_program(in());
  store("0 END");
  store("10 ON ERROR GOTO 0:GOTO 0");
  EXPECT_EQ(run("RENUM 100"), 0);
  // ON ERROR GOTO 0 keeps its 0; the GOTO follows line 0 to 100. Each reference is the last
  // three bytes of its statement.
  uint16_t colon = static_cast<uint16_t>(record(2) - 1);
  while (in().ws.byte(colon) != ':') --colon;
  EXPECT_EQ(in().ws.byte(colon - 3), cst::LineNumber);
  EXPECT_EQ(in().ws.word(colon - 2), 0);
  EXPECT_EQ(in().ws.byte(record(2) - 4), cst::LineNumber);
  EXPECT_EQ(in().ws.word(record(2) - 3), 100);
}

}  // namespace
}  // namespace tarvic::test
