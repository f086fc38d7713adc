// The whole stand-in machine: memory, the console handles, DOS and its files, the printer, the
// interrupt vectors, the BIOS, the keyboard, the clock, the display and sound devices, the game
// port and the processor. One per interpreter run.
#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio_synth.h"
#include "platform/bios.h"
#include "platform/cga_adapter.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/game_port.h"
#include "platform/host_console.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/pic.h"
#include "platform/port_bus.h"
#include "platform/printer_file.h"
#include "platform/sound_generator.h"
#include "platform/sound_source.h"
#include "platform/sound_timeline.h"
#include "platform/speaker_gate.h"
#include "platform/timer.h"
#include "platform/uart.h"
#include "platform/vdp.h"
#include "platform/video.h"

namespace tarvic::platform {

struct Machine {
  Memory memory;
  PortBus ports;              // in8/out8 to the devices behind the I/O ports
  GamePort game_port{ports};  // 0x201: the joysticks the front end attaches
  Cpu cpu{memory, ports};     // runs the machine-code routines of USR, CALL and CALLS
  HostConsole console;
  Dos dos{memory, console};
  DosFiles files;       // the file services of DOS on the host folders
  PrinterFile printer;  // DOS handle 4, the standard printer: LPT1:
  // LPT2: and LPT3: print on the standard printer unless given targets of their own.
  PrinterFile lpt2, lpt3;
  bool lpt2_routed = false, lpt3_routed = false;
  PrinterFile& printer_port(int n) {
    if (n == 1 && lpt2_routed) return lpt2;
    if (n == 2 && lpt3_routed) return lpt3;
    return printer;
  }
  Interrupts interrupts{memory};
  Keyboard keyboard;
  Clock clock;
  Bios bios{memory, interrupts, keyboard};
  // The front end's look at its host input, run first whenever interrupts are serviced: it
  // pushes the keys that arrived into `keyboard` without blocking.
  std::function<void()> host_poll;
  // The front end's wait when the interpreter has nothing to do until the next tick (host
  // clock only): it may take host input meanwhile and return early when some arrives. Empty:
  // the clock sleeps.
  std::function<void(std::chrono::steady_clock::time_point)> host_idle;
  Video video{memory};  // INT 10h and the text memory at B800
  // The sound side: the devices post their changes, stamped with the machine time, on the
  // timeline; `synth` renders them (pump_sound, run whenever interrupts are serviced).
  SoundTimeline sound_timeline;
  Timer timer{ports, clock, sound_timeline};  // ports 0x40-0x43
  SpeakerGate speaker{ports, sound_timeline, [this] { return clock.machine_time(); }};  // 0x61
  SoundGenerator sound_generator{ports, sound_timeline, [this] { return clock.machine_time(); }};
  SoundSourceSelect sound_source{sound_timeline, [this] { return clock.machine_time(); }};
  AudioSynth synth{sound_timeline};
  // Where rendered samples go (a recording, the audio device); empty: nobody listens, and the
  // changes are only applied.
  std::function<void(const std::vector<int16_t>&)> audio_out;
  std::vector<int16_t> audio_buffer;  // pump_sound's samples on their way to audio_out
  // The front end's hand-over of the screen and keyboard to a program SHELL starts: called
  // with true before it runs and with false once it has ended (empty: nothing to hand over).
  std::function<void(bool)> host_hand_over;
  bool shell_allowed = true;  // false (--no-shell): SHELL starts no program
  Pic pic;                    // the interrupt controller, ports 0x20 and 0x21
  // The serial ports: COM1 at 0x3F8 on line 4, COM2 at 0x2F8 on line 3; a port without a link
  // is absent, and the BIOS data area lists only the ports there are.
  std::array<std::unique_ptr<Uart>, 2> com;
  void attach_serial(int port, std::unique_ptr<SerialLink> link) {
    static constexpr uint16_t kBase[2] = {0x3F8, 0x2F8};
    static constexpr uint8_t kLine[2] = {4, 3};
    if (com[port]) ports.detach(*com[port]);
    com[port] = std::make_unique<Uart>(kBase[port], kLine[port], pic, std::move(link));
    ports.attach(kBase[port], static_cast<uint16_t>(kBase[port] + 7), *com[port]);
    memory.set_word(0x400 + 2 * static_cast<uint32_t>(port), kBase[port]);
  }
  // The front end's last look at the picture, called when the program's end is about to set
  // the start-up mode again, and first thing on the exit path (empty: nobody looks).
  std::function<void()> last_picture;
  Vdp vdp;                        // the display processor, ports 0x3C0-0x3C3
  CgaAdapter cga{memory, clock};  // CRTC, mode, colour and status: 0x3B4-0x3BA, 0x3D4-0x3DA
  Machine(int in_fd = 0, int out_fd = 1) : console(in_fd, out_fd) {
    build_environment(memory, Dos::kPspSegment, host_environment());
    ports.attach(vdp::kData, vdp::kIndirect, vdp);
    ports.attach(cga::kMonoCrtcIndex, cga::kMonoStatus, cga);
    ports.attach(cga::kCrtcIndex, cga::kStatus, cga);
    ports.attach(Pic::kCommand, Pic::kMask, pic);
  }
  Machine(const Machine&) = delete;  // the port bus points into it
  Machine& operator=(const Machine&) = delete;
};

}  // namespace tarvic::platform
