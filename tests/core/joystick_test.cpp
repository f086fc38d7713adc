// STICK, STRIG and PEN, and ON STRIG, in programs run over a game port whose joysticks the
// test sets, on the virtual clock (a statement is a timer tick, so the tick hook latches the
// buttons as the program runs). Results are POKEd at 3000:0000 on, +1 for STRIG's -1.
#include <gtest/gtest.h>

#include "core/clear.h"
#include "core/statement_loop.h"
#include "editing_test_fixture.h"

namespace tarvic::test {
namespace {

class JoystickTest : public EditingTest {
 protected:
  JoystickTest() {
    in().StdinRedirected = false;
    in().machine.clock.set_virtual(true);
  }
  platform::GamePort& port() { return in().machine.game_port; }
  // Runs a program from its first line until it ends.
  void run_program(std::initializer_list<const char*> lines) {
    for (const char* l : lines) store(l);
    clear_all(in(), static_cast<uint16_t>(in().ProgramStart - 1));
    run_statements(in(), in().TextPtr);
  }
  // CONT after a STOP.
  void cont() {
    in().CurrentLine = in().ContLine;
    run_statements(in(), in().ContPtr);
  }
  int result(uint16_t i) { return in().machine.memory.byte(platform::Memory::linear(0x3000, i)); }
};

TEST_F(JoystickTest, StickGivesEachAxisItsPosition) {
  port().set_joystick(0, {.attached = true, .x = 40, .y = 40});
  port().set_joystick(1, {.attached = true, .x = 200, .y = 1});
  run_program({"10 DEF SEG=&H3000: FOR I=0 TO 3: POKE I,STICK(I): NEXT"});
  // B-Y drops first, A-X and A-Y together second, B-X third: each axis reads one more than
  // its position for every drop before its own, the counting loop's time for those drops.
  EXPECT_EQ(result(0), 41);
  EXPECT_EQ(result(1), 41);
  EXPECT_EQ(result(2), 202);
  EXPECT_EQ(result(3), 1);
}

TEST_F(JoystickTest, StickKeepsItsValueWithoutAJoystick) {
  port().set_joystick(0, {.attached = true, .x = 77, .y = 30});
  run_program({"10 DEF SEG=&H3000: POKE 0,STICK(0)"});
  port().set_joystick(0, {});
  run_program({"10 DEF SEG=&H3000: POKE 1,STICK(0): POKE 2,STICK(2)"});
  EXPECT_EQ(result(0), 78);  // A-Y dropped first
  EXPECT_EQ(result(1), 78);
  EXPECT_EQ(result(2), 0);
}

// STRIG(0) reads the latch the tick hook set, once, even after the release; STRIG(1) is the
// button now.
TEST_F(JoystickTest, StrigLatchesAPressUntilItIsRead) {
  run_program({"10 A=STRIG(0)"});  // installs the tick hook
  port().set_joystick(0, {.attached = true, .button1 = true});
  run_program({"10 DEF SEG=&H3000: FOR I=1 TO 3: NEXT: POKE 0,STRIG(1)+1"});
  port().set_joystick(0, {.attached = true});
  run_program({"10 DEF SEG=&H3000: POKE 1,STRIG(1)+1: POKE 2,STRIG(0)+1: POKE 3,STRIG(0)+1"});
  EXPECT_EQ(result(0), 0);  // -1: down
  EXPECT_EQ(result(1), 1);  // 0: up now
  EXPECT_EQ(result(2), 0);  // -1: pressed since the last read
  EXPECT_EQ(result(3), 1);  // 0: read once
}

TEST_F(JoystickTest, OtherButtonsHaveTheirOwnLatches) {
  run_program({"10 A=STRIG(0)"});
  port().set_joystick(1, {.attached = true, .button2 = true});  // B2: STRIG(6), STRIG(7)
  run_program({"10 DEF SEG=&H3000: FOR I=1 TO 3: NEXT: FOR I=0 TO 7: POKE I,STRIG(I)+1: NEXT"});
  for (uint16_t i = 0; i < 6; ++i) EXPECT_EQ(result(i), 1) << i;
  EXPECT_EQ(result(6), 0);
  EXPECT_EQ(result(7), 0);
}

TEST_F(JoystickTest, RangeErrorsAndThePen) {
  struct Case {
    const char* statement;
    uint8_t error;
  };
  const Case cases[] = {
      {"A=STRIG(8)", 5},  {"A=STICK(4)", 5}, {"A=STICK(-1)", 5},
      {"A=PEN(0)", 68},   {"PEN ON", 68},    {"STRIG(1) ON", 5},
      {"STRIG(8) ON", 5}, {"STRIG ON", 0},   {"STRIG(2) STOP", 0},
  };
  for (const Case& c : cases) {
    store(std::string("10 ") + c.statement);
    clear_all(in(), static_cast<uint16_t>(in().ProgramStart - 1));
    run_statements(in(), in().TextPtr);
    EXPECT_EQ(in().ErrNumber, c.error) << c.statement;
    in().ErrNumber = 0;
  }
}

// A quick press (down and up between two ticks) as a host gives it.
void click(platform::GamePort& port) {
  port.set_joystick(0, {.attached = true, .button1 = true});
  port.set_joystick(0, {.attached = true});
}

// ON STRIG(0): a press made before STRIG(0) ON does not fire the trap; one made after runs
// the handler once.
TEST_F(JoystickTest, OnStrigRunsTheHandlerForAPress) {
  run_program({"10 A=STRIG(0)"});
  click(port());
  run_program({"10 DEF SEG=&H3000: ON STRIG(0) GOSUB 100: STRIG(0) ON: STOP",
               "20 FOR I=1 TO 20: NEXT: POKE 0,N", "30 END", "100 N=N+1: RETURN"});
  click(port());
  cont();
  EXPECT_EQ(result(0), 1);
}

// With the trap on, STRIG(0) answers from the trap's pending state: a press while the trap is
// stopped is remembered there and read once.
TEST_F(JoystickTest, StrigReadsTheTrapsPendingStateWhileTrapping) {
  run_program({"10 DEF SEG=&H3000: ON STRIG(0) GOSUB 100: STRIG(0) ON: STRIG(0) STOP: STOP",
               "20 FOR I=1 TO 5: NEXT: POKE 0,STRIG(0)+1: POKE 1,STRIG(0)+1", "30 END",
               "100 RETURN"});
  click(port());
  cont();
  EXPECT_EQ(result(0), 0);
  EXPECT_EQ(result(1), 1);
}

}  // namespace
}  // namespace tarvic::test
