// The MachineOps table: its order, the answers of absent hardware, SHELL's suspend and resume.
#include "machine/machine_ops.h"

#include <gtest/gtest.h>

#include "machine_test_support.h"

namespace tarvic::machine {
namespace {

namespace vec = platform::vec;

TEST(MachineOps, EntriesStandInTheirFixedPlaces) {
  const MachineOps& ops = machine_ops();
  using Entry = void (*)();
  // Viewing the table as an array of pointers tests the position of an entry and not its member
  // name. This works only while every member is a plain function pointer; an entry added before
  // slot 31 would shift the ones checked below.
  const Entry* slots = reinterpret_cast<const Entry*>(&ops);
  EXPECT_EQ(reinterpret_cast<const void*>(slots[31]),
            reinterpret_cast<const void*>(&machine_suspend));
  EXPECT_EQ(reinterpret_cast<const void*>(slots[32]),
            reinterpret_cast<const void*>(&machine_resume));
  EXPECT_EQ(reinterpret_cast<const void*>(slots[34]), reinterpret_cast<const void*>(&kbd_read));
  for (int i = 0; i < kMachineOpsEntries; ++i) EXPECT_NE(slots[i], nullptr) << i;
}

TEST(MachineOps, AbsentHardwareAnswers) {
  test::Rig r;
  const MachineOps& ops = machine_ops();
  // The rig attaches no serial link, so even the first port cannot be opened.
  EXPECT_EQ(ops.com_open(*r.m, ComParams{}), 0xFF);
  EXPECT_TRUE(ops.com_read_byte(*r.m, 0).no_data);
  EXPECT_FALSE(ops.gfx_step_up_clipped(*r.m));
  EXPECT_EQ(ops.gfx_scan_right(*r.m, 0).count, 0);
  EXPECT_EQ(ops.gfx_plane_count(*r.m), 1);
  EXPECT_TRUE(ops.gfx_block_size(*r.m, 65535, 65535).failed);
  EXPECT_EQ(ops.sound_request(*r.m, SoundRequest{7}).code, 2);
  EXPECT_FALSE(ops.sound_request(*r.m, SoundRequest{5}).failed);
}

TEST(MachineOps, SuspendLiftsTheHooksAndResumeReinstallsThem) {
  test::Rig r;
  auto& irq = r.hw->interrupts;
  // Taken before either hook goes in, so that these values show whether the suspend really put the
  // BIOS handlers back.
  uint32_t bios_keyboard = irq.vector(vec::Keyboard), bios_tick = irq.vector(vec::TimerTick);
  uint32_t com1 = irq.vector(vec::Com1), com2 = irq.vector(vec::Com2);
  // The poll is made for its side effect, since the first key-trap request installs the keyboard
  // hook. Without it and the tick hook the checks after the suspend would hold without anything
  // having been lifted.
  key_trap_request(*r.m, keyreq::Poll);
  install_tick_hook(*r.m);
  machine_suspend(*r.m);
  EXPECT_EQ(irq.vector(vec::Keyboard), bios_keyboard);
  EXPECT_EQ(irq.vector(vec::TimerTick), bios_tick);
  machine_resume(*r.m);
  EXPECT_EQ(irq.vector(vec::Keyboard), r.m->keyboard_handler);
  EXPECT_EQ(irq.vector(vec::TimerTick), r.m->tick_handler);
  EXPECT_EQ(irq.vector(vec::Com1), com1);  // no serial port open: 0Bh and 0Ch as they were
  EXPECT_EQ(irq.vector(vec::Com2), com2);
}

}  // namespace
}  // namespace tarvic::machine
