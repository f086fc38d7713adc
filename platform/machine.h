// The whole stand-in machine: memory, the console handles, DOS and its files, the printer, the
// interrupt vectors, the BIOS, the keyboard, the clock and the display devices. One per interpreter
// run.
#pragma once
#include <functional>

#include "platform/bios.h"
#include "platform/cga_adapter.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/host_console.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/port_bus.h"
#include "platform/printer_file.h"
#include "platform/vdp.h"
#include "platform/video.h"

namespace tarvic::platform {

struct Machine {
  Memory memory;
  PortBus ports;  // in8/out8 to the devices behind the I/O ports
  HostConsole console;
  Dos dos{memory, console};
  DosFiles files;       // the file services of DOS on the host folders
  PrinterFile printer;  // DOS handle 4
  Interrupts interrupts{memory};
  Keyboard keyboard;
  Clock clock;
  Bios bios{memory, interrupts, keyboard};
  // The front end's look at its host input, run first whenever interrupts are serviced: it
  // pushes the keys that arrived into `keyboard` without blocking.
  std::function<void()> host_poll;
  Video video{memory};  // INT 10h and the text memory at B800
  // The front end's hand-over of the screen and keyboard to a program SHELL starts: called
  // with true before it runs and with false once it has ended (empty: nothing to hand over).
  std::function<void(bool)> host_hand_over;
  Vdp vdp;                        // the display processor, ports 0x3C0-0x3C3
  CgaAdapter cga{memory, clock};  // CRTC, mode, colour and status: 0x3B4-0x3BA, 0x3D4-0x3DA
  Machine(int in_fd = 0, int out_fd = 1) : console(in_fd, out_fd) {
    build_environment(memory, Dos::kPspSegment, host_environment());
    ports.attach(vdp::kData, vdp::kIndirect, vdp);
    ports.attach(cga::kMonoCrtcIndex, cga::kMonoStatus, cga);
    ports.attach(cga::kCrtcIndex, cga::kStatus, cga);
  }
  Machine(const Machine&) = delete;  // the port bus points into it
  Machine& operator=(const Machine&) = delete;
};

}  // namespace tarvic::platform
