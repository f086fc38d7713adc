// The EventTrap state machine: ON, OFF, STOP with pending events, and the pending count.
#include <gtest/gtest.h>

#include <memory>

#include "core/event_traps.h"
#include "core/interp.h"
#include "platform/machine.h"

namespace tarvic {
namespace {

// The interpreter is built on the machine, so the machine is declared first: it is then built
// first and destroyed last.
struct Traps {
  std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
  std::unique_ptr<Interp> in = std::make_unique<Interp>(*machine);
  Traps() { in->CurrentLine = 10; }  // in a program: events count
  uint8_t state(uint8_t e) const { return trap_state(*in, e); }
};

TEST(TrapState, EntriesAreThreeBytesAtTheirFixedPlace) {
  Traps t;
  set_trap_handler(*t.in, 26, 0x1234);
  trap_on(*t.in, 26);
  // Entry 26 starts at 26 * 3 = 78: the state byte, then the handler's address as a word at 79.
  EXPECT_EQ(t.in->ws.byte(fixed::kEventTraps + 78), 1);
  EXPECT_EQ(t.in->ws.word(fixed::kEventTraps + 79), 0x1234);
  // Entry 27 is the last one; the file blocks follow directly after its three bytes.
  EXPECT_EQ(trap_entry_address(27) + 3, fixed::kFileBlocks);
}

// The state is a sum of bits: 1 for on, 2 for stopped, 4 for an event pending. So 5 is on with an
// event waiting, and 7 is the same but stopped. TrapPendingCount counts only traps in state 5,
// which is why it falls and rises with STOP and ON while the event itself is kept.
TEST(TrapState, TransitionsAndTheCount) {
  Traps t;
  Interp& in = *t.in;
  trap_signal(in, 0);  // off: the event is lost
  EXPECT_EQ(t.state(0), 0);
  trap_stop(in, 0);  // STOP while off: behaves as off
  EXPECT_EQ(t.state(0), 2);
  trap_signal(in, 0);
  EXPECT_EQ(t.state(0), 2);
  trap_on(in, 0);
  EXPECT_EQ(t.state(0), 1);
  trap_signal(in, 0);
  EXPECT_EQ(t.state(0), 5);
  EXPECT_EQ(in.TrapPendingCount, 1);
  trap_signal(in, 0);  // already pending: counted once
  EXPECT_EQ(in.TrapPendingCount, 1);
  trap_stop(in, 0);
  EXPECT_EQ(t.state(0), 7);
  EXPECT_EQ(in.TrapPendingCount, 0);
  trap_on(in, 0);  // the remembered event comes back
  EXPECT_EQ(t.state(0), 5);
  EXPECT_EQ(in.TrapPendingCount, 1);
  trap_take_pending(in, 0);
  EXPECT_EQ(t.state(0), 1);
  EXPECT_EQ(in.TrapPendingCount, 0);
  trap_stop(in, 0);
  trap_signal(in, 0);  // remembered while stopped, not counted
  EXPECT_EQ(t.state(0), 7);
  EXPECT_EQ(in.TrapPendingCount, 0);
  // Takes away the stop as trap_on does, so 7 becomes 5 and the remembered event is counted again.
  trap_rearm(in, 0);
  EXPECT_EQ(t.state(0), 5);
  EXPECT_EQ(in.TrapPendingCount, 1);
  // Off drops the pending event too, so the count must go down with it.
  trap_off(in, 0);
  EXPECT_EQ(t.state(0), 0);
  EXPECT_EQ(in.TrapPendingCount, 0);
}

TEST(TrapState, EventsInDirectModeAreIgnored) {
  Traps t;
  trap_on(*t.in, 26);
  // In direct mode trap_event drops the event instead of remembering it: the state stays 1 until
  // the call made with a line number.
  t.in->CurrentLine = kDirectLine;
  trap_event(*t.in, 26);
  EXPECT_EQ(t.state(26), 1);
  t.in->CurrentLine = 10;
  trap_event(*t.in, 26);
  EXPECT_EQ(t.state(26), 5);
}

TEST(TrapState, ResetAllClearsStatesHandlersAndTheCount) {
  Traps t;
  for (uint8_t e = 0; e < trap::Count; ++e) {
    set_trap_handler(*t.in, e, 0x4000);
    trap_on(*t.in, e);
    trap_signal(*t.in, e);
  }
  // Every trap adds exactly one.
  EXPECT_EQ(t.in->TrapPendingCount, trap::Count);
  trap_reset_all(*t.in);
  EXPECT_EQ(t.in->TrapPendingCount, 0);
  for (uint8_t e = 0; e < trap::Count; ++e) {
    EXPECT_EQ(t.state(e), 0);
    EXPECT_EQ(trap_handler(*t.in, e), 0);
  }
}

TEST(TrapState, ARisingCountMakesTheLoopLookAtTheNextStatement) {
  Traps t;
  // Any value above 1 would do. Turning a trap on leaves the countdown alone; the signal cuts it
  // to 1, so the waiting event is noticed at the next statement.
  t.in->layer.look_countdown = 50;
  trap_on(*t.in, 3);
  EXPECT_EQ(t.in->layer.look_countdown, 50);
  trap_signal(*t.in, 3);
  EXPECT_EQ(t.in->layer.look_countdown, 1);
}

}  // namespace
}  // namespace tarvic
