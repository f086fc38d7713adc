#include "files/channel.h"

#include "console/console_output.h"
#include "core/error.h"
#include "core/interp.h"
#include "files/device_table.h"
#include "files/open_close.h"
#include "machine/machine_ops.h"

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

// A printer's status as the error it raises.
Err printer_error(uint8_t status) {
  switch (status) {
    case 1:
      return Err::DeviceUnavailable;
    case 2:
      return Err::DeviceTimeout;
    case 3:
      return Err::OutOfPaper;
    default:
      return Err::DeviceIoError;
  }
}

// One byte through the machine's printer entry; a failure switches printer echo off first.
void printer_write_byte(Interp& in, int n, uint8_t b) {
  uint8_t status = machine::machine_ops().printer_write_byte(in.layer, static_cast<uint8_t>(n), b);
  if (status == 0) return;
  in.PrinterEcho = false;
  raise_error(printer_error(status));
}

const DeviceOps& current_ops(Interp& in) {
  switch (in.CurrentChannel) {
    case ChannelKind::Console:
      return kKybdOps;
    case ChannelKind::Printer:
      return kLptOps;
    case ChannelKind::File:
      break;
  }
  return device_ops(file_block(in, in.CurrentFile).device());
}

uint8_t current_device(Interp& in) {
  switch (in.CurrentChannel) {
    case ChannelKind::Console:
      return device::kKybd;
    case ChannelKind::Printer:
      return device::kLpt1;
    case ChannelKind::File:
      break;
  }
  return file_block(in, in.CurrentFile).device();
}

// A started line of printer 1 is ended before the prompt.
void end_started_line(Interp& in) {
  uint16_t st = printer_state(0);
  if (in.ws.byte(st + 1) == 0) return;
  // Runs on the way to the prompt, where an error has nowhere to go: a failing printer keeps
  // its column and the next LPRINT reports it.
  auto& ops = machine::machine_ops();
  if (ops.printer_write_byte(in.layer, 0, '\r') != 0 ||
      ops.printer_write_byte(in.layer, 0, '\n') != 0) {
    return;
  }
  in.ws.set_byte(st + 1, 0);
  in.ws.set_byte(st + 2, in.ws.byte(st + 2) | kLastWasCr);
}

}  // namespace

void select_console(Interp& in) {
  in.CurrentChannel = ChannelKind::Console;
}

void select_printer(Interp& in) {
  in.CurrentChannel = ChannelKind::Printer;
}

void select_file(Interp& in, uint8_t n) {
  in.CurrentChannel = ChannelKind::File;
  in.CurrentFile = n;
}

FileBlock current_file_block(Interp& in) {
  if (in.CurrentChannel != ChannelKind::File) return FileBlock(in, 0);
  return file_block(in, in.CurrentFile);
}

void dev_write_char(Interp& in, uint8_t c) {
  FileBlock f = current_file_block(in);
  current_ops(in).write_char(f, c);
}

void dev_write_chars(Interp& in, const uint8_t* p, size_t n) {
  FileBlock f = current_file_block(in);
  const DeviceOps& ops = current_ops(in);
  if (&ops == &kDiskOps) return disk_write_chars(f, p, n);
  for (size_t i = 0; i < n; ++i) ops.write_char(f, p[i]);
}

void dev_newline(Interp& in) {
  FileBlock f = current_file_block(in);
  current_ops(in).newline(f);
}

uint8_t dev_column(Interp& in) {
  FileBlock f = current_file_block(in);
  return current_ops(in).column(f);
}

uint8_t dev_width(Interp& in) {
  FileBlock f = current_file_block(in);
  return current_ops(in).width(f);
}

bool dev_wrap_state(Interp& in) {
  switch (current_device(in)) {
    case device::kKybd:
      return console_wrap_pending(in);
    case device::kScrn:
      // A SCRN: file narrower than the screen has filled its width when the cursor passed it.
      if (dev_width(in) < in.ConsoleWidth) return in.ConsoleColumn >= dev_width(in);
      return console_wrap_pending(in);
    case device::kLpt1:
      return printer_column(in, 0) >= printer_width(in, 0);
    case device::kCons:
      return dev_column(in) >= dev_width(in);
    default:
      return false;
  }
}

bool dev_follows_cr_with_lf(Interp& in) {
  return current_device(in) >= device::kLpt1;
}

void dev_pad_record(Interp& in) {
  FileBlock f = current_file_block(in);
  if (!f.valid() || f.mode() != kRandomMode || !f.is_disk()) return;
  while (f.word(fb::kBufferPos) + 2u < f.record_length()) dev_write_char(in, ' ');
}

void end_io_statement(Interp& in) {
  // The error path runs this too, so a failure here must not raise; the bytes written before
  // it were checked as they went.
  if (in.OpeningFile >= 0) {
    file_block(in, static_cast<uint8_t>(in.OpeningFile)).set_mode(kFree);
    in.OpeningFile = -1;
  }
  if (!in.LoadInProgress && file_table_ready(in) && file_block(in, 0).mode() != kFree)
    close_file_quietly(in, 0);
  if (in.CurrentLine == kDirectLine) printer_release(in);
  select_console(in);
}

void devices_startup(Interp& in) {
  for (int n = 0; n < 3; ++n) printer_reset(in, n);
}

void devices_shutdown(Interp& in) {
  printer_end_jobs(in);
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

void printer_set_width(Interp& in, int n, uint8_t width) {
  in.ws.set_byte(printer_state(n), width);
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
    printer_write_byte(in, n, '\r');
    printer_write_byte(in, n, '\n');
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
  printer_write_byte(in, n, c);
  if (c == '\r') printer_write_byte(in, n, '\n');
}

void printer_end_line(Interp& in) {
  end_started_line(in);
  printer_end_jobs(in);  // the prompt ends a print job: a printer command gets its input's end
}

bool printer_release(Interp& in) {
  bool ok = in.machine.printer.flush();
  if (in.machine.lpt2_routed) ok = in.machine.lpt2.flush() && ok;
  if (in.machine.lpt3_routed) ok = in.machine.lpt3.flush() && ok;
  return ok;
}

void printer_end_jobs(Interp& in) {
  in.machine.printer.end_job();
  if (in.machine.lpt2_routed) in.machine.lpt2.end_job();
  if (in.machine.lpt3_routed) in.machine.lpt3.end_job();
}

}  // namespace tarvic
