#include "files/channel.h"

#include "console/console_output.h"
#include "core/error.h"
#include "core/interp.h"

namespace tarvic {

namespace {

// PrinterState: width, column, flags (bit 0: the last character given was a carriage return),
// one spare byte; printers 1 to 3 one after the other.
constexpr uint16_t kPrinterStateSize = 4;
constexpr uint8_t kPrinterDefaultWidth = 80;
constexpr uint8_t kLastWasCr = 0x01;

uint16_t printer_state(int n) {
  return static_cast<uint16_t>(fixed::kPrinterRecords + n * kPrinterStateSize);
}

// The machine's printer byte entry: DOS handle 4, which on the host is the printer file.
void printer_write_byte(Interp& in, uint8_t b) {
  if (!in.machine.printer.write_byte(b)) raise_error(Err::DeviceUnavailable);
}

void printer_write_char(Interp& in, int n, uint8_t c) {
  uint16_t st = printer_state(n);
  uint8_t width = in.ws.byte(st);
  uint8_t column = in.ws.byte(st + 1);
  uint8_t flags = in.ws.byte(st + 2);
  if (c == '\n' && (flags & kLastWasCr)) {  // CR already sent its line feed
    in.ws.set_byte(st + 2, flags & ~kLastWasCr);
    return;
  }
  if (c >= ' ' && width != kUnlimitedWidth && column >= width) {
    printer_write_byte(in, '\r');
    printer_write_byte(in, '\n');
    column = 0;
  }
  if (c >= ' ') {
    ++column;
  } else if (c == '\r') {
    column = 0;
  } else if (c == '\b' && column > 0) {
    --column;
  }
  in.ws.set_byte(st + 1, column);
  in.ws.set_byte(st + 2, c == '\r' ? (flags | kLastWasCr) : (flags & ~kLastWasCr));
  printer_write_byte(in, c);
  if (c == '\r') printer_write_byte(in, '\n');
}

[[noreturn]] void no_file_channel() {
  raise_error(Err::BadFileNumber);
}

}  // namespace

void select_console(Interp& in) {
  in.CurrentChannel = ChannelKind::Console;
}

void select_printer(Interp& in) {
  in.CurrentChannel = ChannelKind::Printer;
}

void dev_write_char(Interp& in, uint8_t c) {
  switch (in.CurrentChannel) {
    case ChannelKind::Console:
      console_put_char(in, c);
      return;
    case ChannelKind::Printer:
      printer_write_char(in, 0, c);
      return;
    case ChannelKind::File:
      no_file_channel();
  }
}

void dev_newline(Interp& in) {
  dev_write_char(in, '\r');
}

uint8_t dev_column(Interp& in) {
  switch (in.CurrentChannel) {
    case ChannelKind::Console: {
      uint8_t last = static_cast<uint8_t>(in.ConsoleWidth - 1);
      return in.ConsoleColumn < last ? in.ConsoleColumn : last;
    }
    case ChannelKind::Printer:
      return printer_column(in, 0);
    case ChannelKind::File:
      break;
  }
  no_file_channel();
}

uint8_t dev_width(Interp& in) {
  switch (in.CurrentChannel) {
    case ChannelKind::Console:
      return in.ConsoleWidth;
    case ChannelKind::Printer:
      return printer_width(in, 0);
    case ChannelKind::File:
      break;
  }
  no_file_channel();
}

bool dev_wrap_state(Interp& in) {
  switch (in.CurrentChannel) {
    case ChannelKind::Console:
      return console_wrap_pending(in);
    case ChannelKind::Printer:
      return printer_column(in, 0) >= printer_width(in, 0);
    case ChannelKind::File:
      break;
  }
  return false;
}

bool dev_follows_cr_with_lf(Interp& in) {
  return in.CurrentChannel != ChannelKind::File;
}

void end_io_statement(Interp& in) {
  // The error path runs this too, so a failure here must not raise; the bytes written before
  // it were checked as they went.
  if (in.CurrentLine == kDirectLine) printer_release(in);
  select_console(in);
}

void devices_startup(Interp& in) {
  for (int n = 0; n < 3; ++n) printer_reset(in, n);
}

void devices_shutdown(Interp& in) {
  printer_release(in);
}

void printer_reset(Interp& in, int n) {
  uint16_t st = printer_state(n);
  in.ws.set_byte(st, kPrinterDefaultWidth);
  in.ws.set_byte(st + 1, 0);
  in.ws.set_byte(st + 2, 0);
}

uint8_t printer_width(const Interp& in, int n) {
  return in.ws.byte(printer_state(n));
}

uint8_t printer_column(const Interp& in, int n) {
  return in.ws.byte(printer_state(n) + 1);
}

void printer_end_line(Interp& in) {
  uint16_t st = printer_state(0);
  if (in.ws.byte(st + 1) == 0) return;
  // Runs on the way to the prompt, where an error has nowhere to go: a failing printer keeps
  // its column and the next LPRINT reports it.
  auto& printer = in.machine.printer;
  if (!printer.write_byte('\r') || !printer.write_byte('\n')) return;
  in.ws.set_byte(st + 1, 0);
  in.ws.set_byte(st + 2, in.ws.byte(st + 2) | kLastWasCr);
}

bool printer_release(Interp& in) {
  return in.machine.printer.flush();
}

}  // namespace tarvic
