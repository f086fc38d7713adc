// The tick hook's ON TIMER countdown: one unit is 18 ticks.
#include <gtest/gtest.h>

#include "machine_test_support.h"

namespace tarvic::machine {
namespace {

// Gives -1 when the interval has run out since the last poll, else 0. Asking clears the answer, so
// a test must not poll twice for one event.
int poll(MachineLayer& m) {
  return timer_request(m, timerreq::Poll);
}

TEST(TimerHook, OnTimer1FiresEvery18Ticks) {
  test::Rig r;
  timer_request(*r.m, timerreq::SetInterval, 1);
  timer_request(*r.m, timerreq::On);
  for (int round = 0; round < 3; ++round) {
    r.ticks(17);
    EXPECT_EQ(poll(*r.m), 0);
    // Cleared so that the 1 seen below can only come from the eighteenth tick.
    r.m->attention = 0;
    r.ticks(1);
    EXPECT_EQ(r.m->attention, 1);
    EXPECT_EQ(poll(*r.m), -1);
    EXPECT_EQ(poll(*r.m), 0);  // the poll consumed it
  }
}

TEST(TimerHook, TheLongestIntervalCoversEveryUnit) {
  test::Rig r;
  timer_request(*r.m, timerreq::SetInterval, 86400);
  timer_request(*r.m, timerreq::On);
  // One tick short of 86400 * 18 = 1555200, a count far too large for 16 bits.
  r.ticks(86400u * 18 - 1);
  EXPECT_EQ(poll(*r.m), 0);
  r.ticks(1);
  EXPECT_EQ(poll(*r.m), -1);
}

TEST(TimerHook, OffStopsTheCountdownAndOnRestartsIt) {
  test::Rig r;
  timer_request(*r.m, timerreq::SetInterval, 1);
  timer_request(*r.m, timerreq::On);
  r.ticks(10);
  timer_request(*r.m, timerreq::Off);
  r.ticks(100);
  EXPECT_EQ(poll(*r.m), 0);
  // Ten ticks had passed before Off. Had they been kept, the event would come after 8 more, and
  // the poll after 17 would see it.
  timer_request(*r.m, timerreq::On);  // a full interval again
  r.ticks(17);
  EXPECT_EQ(poll(*r.m), 0);
  r.ticks(1);
  EXPECT_EQ(poll(*r.m), -1);
}

TEST(TimerHook, TheHookChainsToTheTickVectorItReplaced) {
  test::Rig r;
  int chained = 0;
  auto& irq = r.hw->interrupts;
  // The counting routine must be in the vector before the hook is installed, because the hook
  // chains to whatever it finds there.
  irq.set_vector(platform::vec::TimerTick, irq.add_routine(0x2000, [&] { ++chained; }));
  install_tick_hook(*r.m);
  EXPECT_EQ(irq.vector(platform::vec::TimerTick), r.m->tick_handler);
  r.ticks(5);
  EXPECT_EQ(chained, 5);
}

}  // namespace
}  // namespace tarvic::machine
