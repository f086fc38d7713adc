// Machine access: OUT, INP and WAIT against a device on the port bus, PEEK and POKE at DefSeg,
// the protection rule, DEF USR, a routine's own port accesses.
#include <string>
#include <vector>

#include "eval_test_fixture.h"
#include "values/machine_access.h"
#include "values/user_functions.h"

namespace tarvic::test {
namespace {

// A register that reads `before` for the first `reads_until_change` reads, then `after`;
// writes are recorded.
class ChangingPort : public platform::PortDevice {
 public:
  ChangingPort(uint8_t before, uint8_t after, int reads_until_change)
      : before_(before), after_(after), left_(reads_until_change) {}
  uint8_t in(uint16_t) override {
    ++reads;
    return left_-- > 0 ? before_ : after_;
  }
  void out(uint16_t port, uint8_t v) override { writes.push_back({port, v}); }
  int reads = 0;
  std::vector<std::pair<uint16_t, uint8_t>> writes;

 private:
  uint8_t before_, after_;
  int left_;
};

class MachineAccessTest : public ValuesTest {
 protected:
  MachineAccessTest() {
    in.machine.clock.set_virtual(true);
    usr_table_startup(in);
  }
  // Runs one statement whose handler is given (TextPtr after its token).
  int statement_error(const std::string& text, void (*handler)(Interp&)) {
    return error_of([&] {
      tokenize(text);
      next_char(in);
      handler(in);
      expect_char(in, 0);
    });
  }
};

TEST_F(MachineAccessTest, WaitReadsUntilTheMaskedBitsShow) {
  ChangingPort port(0x00, 0x08, 3);
  in.machine.ports.attach(0x3DA, 0x3DA, port);
  EXPECT_EQ(statement_error("WAIT &H3DA,8", stmt_wait), 0);
  EXPECT_EQ(port.reads, 4);
  EXPECT_EQ(in.Stop, StopKind::None);
}

TEST_F(MachineAccessTest, WaitXorMaskWaitsForBitsToClear) {
  ChangingPort port(0xFF, 0xF7, 2);
  in.machine.ports.attach(0x3DA, 0x3DA, port);
  EXPECT_EQ(statement_error("WAIT &H3DA,8,8", stmt_wait), 0);
  EXPECT_EQ(port.reads, 3);
}

TEST_F(MachineAccessTest, WaitOnAPortNothingDrivesEndsAsABreak) {
  EXPECT_EQ(statement_error("WAIT 5,1,1", stmt_wait), 0);
  EXPECT_EQ(in.Stop, StopKind::Break);
}

TEST_F(MachineAccessTest, OutAndInpReachTheDevice) {
  ChangingPort port(0x5A, 0x5A, 0);
  in.machine.ports.attach(0x3C8, 0x3CA, port);
  EXPECT_EQ(statement_error("OUT &H3C9,200", stmt_out), 0);
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.writes[0], (std::pair<uint16_t, uint8_t>{0x3C9, 200}));
  EXPECT_EQ(show("INP(&H3CA)"), " 90");
  EXPECT_EQ(show("INP(&H3CB)"), " 255");
}

TEST_F(MachineAccessTest, PeekAndPokeAddressDefSeg) {
  EXPECT_EQ(in.DefSeg, in.ws.segment());
  in.ws.set_byte(0x2000, 77);
  EXPECT_EQ(show("PEEK(&H2000)"), " 77");
  EXPECT_EQ(statement_error("DEF SEG=&HB800", stmt_def), 0);
  EXPECT_EQ(in.DefSeg, 0xB800);
  EXPECT_EQ(statement_error("POKE -1,9", stmt_poke), 0);
  EXPECT_EQ(in.machine.memory.byte(platform::Memory::linear(0xB800, 0xFFFF)), 9);
  EXPECT_EQ(statement_error("DEF SEG", stmt_def), 0);
  EXPECT_EQ(in.DefSeg, in.ws.segment());
}

TEST_F(MachineAccessTest, ProtectedProgramRefusesDirectModeAccess) {
  in.ProtectedProgram = true;
  const int illegal = static_cast<int>(Err::IllegalFunctionCall);
  EXPECT_EQ(eval_error("PEEK(0)"), illegal);
  EXPECT_EQ(statement_error("POKE 0,1", stmt_poke), illegal);
  EXPECT_EQ(in.ws.byte(0), 0);
  // INP and OUT are not covered by the rule.
  EXPECT_EQ(show("INP(0)"), " 255");
  in.CurrentLine = 10;  // a running program may
  EXPECT_EQ(statement_error("POKE 0,1", stmt_poke), 0);
  EXPECT_EQ(show("PEEK(0)"), " 1");
}

TEST_F(MachineAccessTest, DefUsrFillsTheTableEntryOfItsDigit) {
  for (uint8_t n = 0; n < vfixed::kUsrCount; ++n) {
    EXPECT_EQ(in.ws.word(vfixed::kUsrTable + 2 * n), vfixed::kUsrUndefined);
  }
  EXPECT_EQ(statement_error("DEF USR3=&H1234", stmt_def), 0);
  EXPECT_EQ(statement_error("DEF USR=-2", stmt_def), 0);
  EXPECT_EQ(in.ws.word(vfixed::kUsrTable + 6), 0x1234);
  EXPECT_EQ(in.ws.word(vfixed::kUsrTable), 0xFFFE);
  // The routine at 0x1234 is a far return: USR gives back its argument.
  in.ws.set_byte(0x1234, 0xCB);
  EXPECT_EQ(show("USR3(7)"), " 7");
  EXPECT_EQ(eval_error("USR3(\"A\""), static_cast<int>(Err::Syntax));
  EXPECT_EQ(eval_error("USR4(1)"), static_cast<int>(Err::IllegalFunctionCall));
}

// A routine's OUT and IN reach the devices on the port bus, as OUT and INP do.
TEST_F(MachineAccessTest, RoutineOutAndInReachTheDevice) {
  ChangingPort port(0x5A, 0x5A, 0);
  in.machine.ports.attach(0x3C8, 0x3CA, port);
  // mov al,200 / mov dx,3C9h / out dx,al / inc dx / in al,dx / xor ah,ah / mov bx,ax
  // call far [si+4] / retf
  const uint8_t routine[] = {0xB0, 0xC8, 0xBA, 0xC9, 0x03, 0xEE, 0x42, 0xEC,
                             0x30, 0xE4, 0x89, 0xC3, 0xFF, 0x5C, 0x04, 0xCB};
  for (size_t i = 0; i < sizeof routine; ++i)
    in.ws.set_byte(static_cast<uint16_t>(0x2000 + i), routine[i]);
  EXPECT_EQ(statement_error("DEF USR=&H2000", stmt_def), 0);
  EXPECT_EQ(show("USR(0)"), " 90");
  ASSERT_EQ(port.writes.size(), 1u);
  EXPECT_EQ(port.writes[0], (std::pair<uint16_t, uint8_t>{0x3C9, 200}));
}

// The protection rule holds for USR, CALL and CALLS before anything runs.
TEST_F(MachineAccessTest, ProtectedProgramRefusesRoutinesInDirectMode) {
  in.ws.set_byte(0x2000, 0xCB);
  EXPECT_EQ(statement_error("DEF USR=&H2000", stmt_def), 0);
  in.ProtectedProgram = true;
  const int illegal = static_cast<int>(Err::IllegalFunctionCall);
  EXPECT_EQ(eval_error("USR(1)"), illegal);
  EXPECT_EQ(statement_error("LET R=&H2000", stmt_let), 0);
  EXPECT_EQ(statement_error("CALL R", stmt_call), illegal);
  in.CurrentLine = 10;  // a running program may
  EXPECT_EQ(statement_error("CALL R", stmt_call), 0);
}

}  // namespace
}  // namespace tarvic::test
