// The whole stand-in machine: memory, the console handles, DOS and its files, the printer.
// One per interpreter run.
#pragma once
#include "platform/dos.h"
#include "platform/dos_files.h"
#include "platform/host_console.h"
#include "platform/memory.h"
#include "platform/port_bus.h"
#include "platform/printer_file.h"

namespace tarvic::platform {

struct Machine {
  Memory memory;
  PortBus ports;  // in8/out8 to the devices behind the I/O ports
  HostConsole console;
  Dos dos{memory, console};
  DosFiles files;       // the file services of DOS on the host folders
  PrinterFile printer;  // DOS handle 4
  Machine(int in_fd = 0, int out_fd = 1) : console(in_fd, out_fd) {}
};

}  // namespace tarvic::platform
