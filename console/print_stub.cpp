// Stand-in console output path until the real one lands (see print_stub.h).
#include "console/print_stub.h"

#include "core/interp.h"

namespace tarvic {

void console_put_char(Interp& in, uint8_t c) {
  in.machine.dos.write_console(&c, 1);
  in.ConsoleColumn = c == '\r' ? 0 : static_cast<uint8_t>(in.ConsoleColumn + 1);
}

bool console_wrap_pending(const Interp& in) {
  return in.ConsoleColumn >= in.ConsoleWidth;
}

}  // namespace tarvic
