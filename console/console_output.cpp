#include "console/console_output.h"

#include "core/interp.h"

namespace tarvic {

namespace {
void emit(Interp& in, uint8_t c) { in.machine.dos.write_console(&c, 1); }
}  // namespace

void console_put_char(Interp& in, uint8_t c) {
  switch (c) {
    case 0xFF:  // the editor's row mark: never shown
      return;
    case '\r':
      emit(in, '\r');
      emit(in, '\n');
      in.ConsoleColumn = 0;
      in.ConsoleLastCr = true;
      return;
    case '\n':
      if (in.ConsoleLastCr) {  // a line feed directly after a carriage return is dropped
        in.ConsoleLastCr = false;
        return;
      }
      emit(in, '\r');
      emit(in, '\n');
      in.ConsoleColumn = 0;
      return;
    case 7:  // the bell
      in.ConsoleLastCr = false;
      emit(in, c);
      return;
    default:
      break;
  }
  in.ConsoleLastCr = false;
  // A character written while a wrap is pending goes to the start of the next row; the stream
  // itself carries no line end for a wrap.
  if (in.ConsoleColumn >= in.ConsoleWidth) in.ConsoleColumn = 0;
  emit(in, c);
  ++in.ConsoleColumn;
}

void console_write(Interp& in, std::string_view s) {
  for (char c : s) console_put_char(in, static_cast<uint8_t>(c));
}

void console_new_line(Interp& in) { console_put_char(in, '\r'); }

void console_ensure_new_line(Interp& in) {
  if (in.ConsoleColumn != 0) console_new_line(in);
}

void console_flush(Interp& in) { in.machine.dos.flush_console(); }

bool console_wrap_pending(const Interp& in) { return in.ConsoleColumn >= in.ConsoleWidth; }

}  // namespace tarvic
