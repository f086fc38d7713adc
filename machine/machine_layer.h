// The machine layer's own state and its life: start-up, the end of the program, and the
// interrupt hooks it installs (keyboard, timer tick) on the stand-in machine's vectors.
//
// The handlers only set bytes and the global event-pending flag (`attention`); the core looks
// at them between statements. `look_countdown` is the core's statement count to its next look:
// a handler that raises attention sets it to 1, so that the next statement looks. The statements
// executed are counted from it at no cost per statement: `look_armed` is the value it was last
// set to, so `look_armed - look_countdown` statements have run since.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "machine/callbacks.h"
#include "machine/display_state.h"
#include "machine/sound_state.h"
#include "platform/machine.h"
#include "platform/pacer.h"

namespace tarvic::machine {

// Key trapping. Keys 1-14 are fixed (F1-F10 and the four cursor keys), 15-20 are defined by
// the program as (shift state, scan code) pairs; state 21 is a spare.
struct KeyTraps {
  static constexpr uint8_t kDefined = 0x04, kOn = 0x02, kPressed = 0x01;
  std::array<uint8_t, 22> state{};      // by key number 1..21; [0] unused
  std::array<uint16_t, 6> user_keys{};  // keys 15..20: shift state << 8 | scan code
  uint8_t enables = 0x07;               // bit 0 Ctrl-Break, bit 1 pause, bit 2 Ctrl-PrtSc
  bool prtsc_seen = false, pause_seen = false, break_seen = false;
  uint8_t pause_state = 0;  // 0 or 0xFF
  bool event_pending = false, hook_installed = false, global_trapping = false;
  KeyTraps() {
    for (int k = 1; k <= 14; ++k) state[k] = kDefined;
  }
};

// The timer-tick hook: ON TIMER's countdown and the joystick-button latches.
struct TickHook {
  static constexpr uint8_t kTicksPerUnit = 18;
  bool installed = false, active = false, fired = false;
  uint8_t sub_counter = kTicksPerUnit;
  uint32_t countdown = 0, reload = 0;  // 24 bits each, in units of 18 ticks
  uint32_t previous = 0;               // the tick vector this hook chains to
  struct Latch {
    uint8_t latched;
    uint8_t mask;
  };
  std::array<Latch, 4> latches{{{0, 0x10}, {0, 0x40}, {0, 0x20}, {0, 0x80}}};
};

// A serial port's driver state.
struct ComPortState {
  bool open = false;
  uint16_t base = 0;
  bool transmitter_busy = false, stalled = false, overflow = false, parity_check = false;
  uint8_t rts_suppress = 0;  // 2 with the RS option: RTS stays low
  uint16_t cs_timeout = 0, ds_timeout = 0, cd_timeout = 0;
  uint8_t line_errors = 0, modem_status = 0, parity_field = 0, word_field = 0;
  uint32_t saved_vector = 0, handler = 0;
  uint16_t rx_segment = 0;  // the receive queue's window (header at 0)
};

class MachineLayer {
 public:
  explicit MachineLayer(platform::Machine& m);
  MachineLayer(const MachineLayer&) = delete;
  MachineLayer& operator=(const MachineLayer&) = delete;

  platform::Machine& hw;
  MachineCallbacks* core = &no_core_;

  uint8_t attention = 0;            // the global event-pending flag
  uint32_t look_countdown = 1;      // statements until the core's next look (see above)
  uint32_t look_armed = 1;          // what look_countdown was last set to
  uint64_t statements_counted = 0;  // statements executed up to the last look
  void raise_attention() {
    attention = 1;
    look_soon();
  }
  void look_soon() {
    look_armed -= look_countdown - 1;  // modulo 2^32, as the difference is
    look_countdown = 1;
  }
  // The next look comes after `n` statements.
  void arm_look(uint32_t n) { look_countdown = look_armed = n; }
  // Moves the statements run since the last look into the count.
  void count_looked() {
    statements_counted += static_cast<uint32_t>(look_armed - look_countdown);
    look_armed = look_countdown;
  }
  uint64_t statements_run() const {
    return statements_counted + static_cast<uint32_t>(look_armed - look_countdown);
  }
  // Statements between two looks when nothing is pending: every statement on the virtual
  // clock (each is a tick), a few dozen on the host clock, fewer when the speed is governed.
  uint32_t look_interval() const { return hw.clock.is_virtual() ? 1 : pacer.interval(); }
  platform::Pacer pacer;  // --speed

  KeyTraps keys;
  TickHook tick;
  std::array<uint8_t, 4> stick_axes{};  // STICK's last reading: A-X, A-Y, B-X, B-Y
  std::array<ComPortState, 2> com;
  uint16_t com_buffer_size = 256;                // each port's receive queue: the /C: option
  std::array<uint16_t, 2> com_transmit_queue{};  // the transmit queues' headers in the Workspace
  // The core's look at the keyboard while an entry waits: true when the break key ended it.
  std::function<bool()> break_poll;
  uint8_t play_threshold = 0;  // ON PLAY(n): for the music player
  SoundState sound;            // the note player (machine/sound.h)

  DisplayState display;            // the display's modes and the graphics primitives' state
  uint16_t workspace_segment = 0;  // where the graphics block transfers find their arrays

  // Vector bookkeeping.
  bool started = false;
  bool network = false;
  uint16_t startup_equipment = 0;
  uint8_t startup_pic_mask = 0;
  uint32_t keyboard_handler = 0, tick_handler = 0;  // the addresses of our own routines
  std::array<uint32_t, 5> suspended{};              // 08h, 1Ch, 09h, 0Ch, 0Bh during SHELL

  uint8_t* memory_window(uint16_t segment) { return hw.memory.segment_base(segment); }

 private:
  MachineCallbacks no_core_;
};

// The interpreter's code segment: where the machine layer's routines have their addresses.
inline constexpr uint16_t kCodeSegment = 0x0810;
// Absolute locations the machine layer keeps its bookkeeping in.
inline constexpr uint32_t kSavedTickVector = 0x0512;  // 0000:0512, a doubleword

// Start-up (once, after the core has set the running mark): keeps the equipment word and the
// interrupt mask, copies vector 09h to EFh and 08h to F0h, keeps 1Ch at 0000:0512. Installing
// a hook starts the layer first if it has not started yet, so that the saved vectors are never
// the hooks themselves.
void machine_start(MachineLayer& m);
// The end of the program: restores 1Ch from 0000:0512 and 09h from EFh.
void machine_end(MachineLayer& m);

// key_trap_request codes.
namespace keyreq {
inline constexpr int TrappingOn = -4, TrappingOff = -3, KeyOn = -2, KeyOff = -1, Poll = 0,
                     Define = 1, Held = 2;
// Poll results besides key numbers 1..21.
inline constexpr int PrtSc = -3, Pause = -2, Break = -1, None = 0;
// KEY(k) ON/OFF with these k switch the special keys.
inline constexpr int SpecialBreak = -1, SpecialPause = -2, SpecialPrtSc = -3;
}  // namespace keyreq

// The key-trap layer. `definition` is KEY n's 2-byte string (shift state, scan code) for
// Define; the result is a poll result, 0 for the others, -1 when Define fails. Held answers 0
// (the layer keeps no keys of its own).
int key_trap_request(MachineLayer& m, int code, int k = 0,
                     std::span<const uint8_t> definition = {});

// Timer requests (ON TIMER).
namespace timerreq {
inline constexpr int On = -2, Off = -1, Poll = 0, SetInterval = 1;
}
// Poll answers -1 when the timer fired while active (the fired flag is cleared), else 0.
int timer_request(MachineLayer& m, int code, uint32_t interval = 0);
// The first use of ON TIMER, TIMER, STICK or STRIG installs the tick hook.
void install_tick_hook(MachineLayer& m);
// STRIG(n) ON's look at button latch i (0..3): reads and clears it.
uint8_t take_button_latch(MachineLayer& m, unsigned i);

}  // namespace tarvic::machine
