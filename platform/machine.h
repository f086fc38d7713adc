// The whole stand-in machine: memory, the console handles and DOS. One per interpreter run.
#pragma once
#include "platform/dos.h"
#include "platform/host_console.h"
#include "platform/memory.h"
#include "platform/printer_file.h"
#include "platform/video.h"

namespace tarvic::platform {

struct Machine {
  Memory memory;
  HostConsole console;
  Dos dos{memory, console};
  PrinterFile printer;  // DOS handle 4
  Video video{memory};  // INT 10h and the text memory at B800
  Machine(int in_fd = 0, int out_fd = 1) : console(in_fd, out_fd) {}
};

}  // namespace tarvic::platform
