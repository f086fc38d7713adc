// The bytes of the FOR, GOSUB and WHILE frames on the machine stack, looked at while a program
// is stopped inside its loops, and the stack room check.
#include <gtest/gtest.h>

#include "core/clear.h"
#include "core/control_flow.h"
#include "core/keywords.h"
#include "core/statement_loop.h"
#include "editing_test_fixture.h"

namespace tarvic::test {
namespace {

// Builds a small program through the fixture, runs it until STOP, and then reads memory upward
// from SP, where the newest frame starts. The readers take offsets from SP, so an outer frame is
// reached by adding the sizes of the frames pushed after it. Text positions found in a frame are
// absolute addresses and go through text() instead. Checking depth() first shows how many bytes of
// frames are open before single fields are trusted.
class ControlStackTest : public EditingTest {
 protected:
  ControlStackTest() { in().StdinRedirected = false; }

  // Stores the lines and runs them until STOP.
  void run_program(std::initializer_list<const char*> lines) {
    for (const char* l : lines) store(l);
    // The clear must come before the run, because TextPtr is read only after it returns and gives
    // the position where execution starts.
    clear_all(in(), static_cast<uint16_t>(in().ProgramStart - 1));
    run_statements(in(), in().TextPtr);
  }
  uint16_t word(uint16_t off) { return in().ws.word(static_cast<uint16_t>(in().SP + off)); }
  uint8_t byte(uint16_t off) { return in().ws.byte(static_cast<uint16_t>(in().SP + off)); }
  uint8_t text(uint16_t pos) { return in().ws.byte(pos); }
  // The low word lies at the lower address.
  uint32_t dword(uint16_t off) { return word(off) | uint32_t{word(off + 2)} << 16; }
  // An empty stack has SP at StackTop - 2, so the depth counts frame bytes only and is 0 when no
  // loop or subroutine is open.
  uint16_t depth() { return static_cast<uint16_t>(in().StackTop - 2 - in().SP); }
};

TEST_F(ControlStackTest, IntegerForFrame) {
  run_program({"10 FOR I%=1 TO 5 STEP 2: STOP: NEXT"});
  ASSERT_EQ(depth(), frame::kForSize);
  EXPECT_EQ(byte(1), tok::For);
  // The frame holds the variable's address, not its value, hence the double lookup.
  EXPECT_EQ(in().ws.word(word(frame::kForVar)), 1);  // the variable holds the first value
  uint16_t next = word(frame::kForNext);
  EXPECT_EQ(text(next - 1), tok::Next);
  EXPECT_EQ(byte(frame::kForSign), 1);
  EXPECT_EQ(byte(frame::kForType), 0xFF);
  EXPECT_EQ(word(frame::kForIntStep), 2);
  EXPECT_EQ(word(frame::kForIntLimit), 5);
  EXPECT_EQ(word(frame::kForLine), 10);
  uint16_t body = word(frame::kForBody);
  EXPECT_EQ(text(body), ':');
  EXPECT_EQ(text(body + 1), ' ');
  EXPECT_EQ(text(body + 2), tok::Stop);
}

TEST_F(ControlStackTest, SingleForFrameWithNegativeStep) {
  run_program({"10 FOR X=3 TO 2.5 STEP -.5", "20 STOP", "30 NEXT X"});
  ASSERT_EQ(depth(), frame::kForSize);
  EXPECT_EQ(byte(frame::kForSign), 0xFF);
  EXPECT_EQ(byte(frame::kForType), 1);
  // Single values are in Microsoft binary format: the top byte is the exponent plus 128, then come
  // a sign bit and a mantissa with a hidden leading 1. For 2.5, 0x82 gives 2^2 and 0x20 with the
  // hidden bit gives 0.625.
  EXPECT_EQ(dword(frame::kForStep), 0x80800000u);   // -0.5
  EXPECT_EQ(dword(frame::kForLimit), 0x82200000u);  // 2.5
  EXPECT_EQ(word(frame::kForLine), 10);
  EXPECT_EQ(text(word(frame::kForBody)), 0);  // the FOR ends its line
  EXPECT_EQ(text(word(frame::kForNext) - 1), tok::Next);
}

TEST_F(ControlStackTest, ZeroStepSign) {
  run_program({"10 FOR I=1 TO 2 STEP 0: STOP: NEXT"});
  EXPECT_EQ(byte(frame::kForSign), 2);
}

TEST_F(ControlStackTest, SecondVariableOfANextListIsTheNextPositionAfterTheComma) {
  run_program({"10 FOR I=1 TO 2: FOR J=1 TO 2: STOP: NEXT J,I"});
  ASSERT_EQ(depth(), 2 * frame::kForSize);
  EXPECT_EQ(text(word(frame::kForNext) - 1), tok::Next);              // J, the inner loop
  EXPECT_EQ(text(word(frame::kForSize + frame::kForNext) - 1), ',');  // I
}

TEST_F(ControlStackTest, GosubFrame) {
  run_program({"10 GOSUB 100", "20 END", "100 STOP"});
  ASSERT_EQ(depth(), frame::kGosubSize);
  EXPECT_EQ(byte(1), tok::Gosub);
  EXPECT_EQ(word(frame::kGosubTrap), 0);
  EXPECT_EQ(word(frame::kGosubLine), 10);
  uint16_t back = word(frame::kGosubReturn);
  EXPECT_EQ(text(back), 0);                     // the end of line 10
  // The line reference is one token byte and a two-byte value, so its token lies 3 bytes before
  // the return position.
  EXPECT_EQ(text(back - 3), cst::LinePointer);  // the reference, now a pointer
}

TEST_F(ControlStackTest, WhileFrame) {
  run_program({"10 WHILE 1: STOP: WEND"});
  ASSERT_EQ(depth(), frame::kWhileSize);
  EXPECT_EQ(word(0), 0xB1B1);
  EXPECT_EQ(text(word(frame::kWhileEnd) - 1), tok::Wend);
  uint16_t cond = word(frame::kWhileCond);
  // The typed line has no plus sign; the stored text has this byte between WHILE and its
  // condition.
  EXPECT_EQ(text(cond), tok::Plus);
  EXPECT_EQ(text(cond - 1), tok::While);
  EXPECT_EQ(word(frame::kWhileLine), 10);
}

TEST_F(ControlStackTest, FramesNestInPushOrder) {
  run_program({"10 FOR I=1 TO 2: GOSUB 100", "20 NEXT: END", "100 WHILE 1: STOP: WEND"});
  ASSERT_EQ(depth(), frame::kForSize + frame::kGosubSize + frame::kWhileSize);
  EXPECT_EQ(byte(1), tok::While);
  EXPECT_EQ(byte(frame::kWhileSize + 1), tok::Gosub);
  EXPECT_EQ(byte(frame::kWhileSize + frame::kGosubSize + 1), tok::For);
}

TEST_F(ControlStackTest, StackCheckLeavesTwoKPlus220Bytes) {
  // The room above StackLimit must be greater than 2 * k + 220. For k = 3 that is 226, so 226
  // fails and 227 passes; for k = 8 the edge is 236.
  struct Case {
    uint16_t above_limit, k;
    bool fails;
  } cases[] = {{227, 3, false}, {226, 3, true}, {237, 8, false}, {236, 8, true}};
  for (const Case& c : cases) {
    in().SP = static_cast<uint16_t>(in().StackLimit + c.above_limit);
    in().StatementStackBase = in().SP;
    uint8_t err = 0;
    try {
      stack_check(in(), c.k);
    } catch (const BasicError& e) {
      err = e.number;
    }
    EXPECT_EQ(err, c.fails ? 7 : 0) << c.above_limit << " " << c.k;
    // A failure drops every frame with the statement's stack.
    EXPECT_EQ(in().StatementStackBase, c.fails ? in().StackTop - 2 : in().SP);
  }
}

}  // namespace
}  // namespace tarvic::test
