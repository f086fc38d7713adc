// The character devices: KYBD: (the keyboard, whose table also serves the console channel),
// SCRN: (the screen), CONS: (DOS direct console output), LPT1:-LPT3: (the printers) and COM1:,
// COM2: (the serial ports, whose operations are in device_com.cpp).
#include "console/console_output.h"
#include "console/line_input.h"
#include "console/screen_statements.h"
#include "core/error.h"
#include "core/interp.h"
#include "files/channel.h"
#include "files/device_table.h"
#include "files/device_width.h"
#include "machine/machine_ops.h"

namespace tarvic {

namespace {

// These five stand in for operations a device lacks. The ones that return a value have no return
// statement, which is only valid because dev_bad_mode never returns; if it could, control would
// run off their ends.
bool eof_54(FileBlock& f) {
  dev_bad_mode(f);
}
uint32_t count_54(FileBlock& f) {
  dev_bad_mode(f);
}
void random_54(FileBlock& f, bool, bool, uint32_t) {
  dev_bad_mode(f);
}
bool read_54(FileBlock& f, uint8_t&) {
  dev_bad_mode(f);
}
void width_54(FileBlock& f, uint8_t) {
  dev_bad_mode(f);
}

// The file's own width, or `device` for the channel without a FileBlock.
uint8_t width_of(FileBlock& f, uint8_t device) {
  // The console channel and LPRINT come here with a block whose at() is 0, so the width byte may
  // only be read after valid() has passed.
  return f.valid() ? f.byte(fb::kWidth) : device;
}

// ---- KYBD: and SCRN: --------------------------------------------------------------------

uint8_t console_column(FileBlock& f) {
  Interp& in = f.interp();
  // The column is held to the last position on the line. At width 80 a cursor past the edge stands
  // at 80 but is reported as 79; dev_wrap_state is what tells the two cases apart.
  uint8_t last = static_cast<uint8_t>(in.ConsoleWidth - 1);
  return in.ConsoleColumn < last ? in.ConsoleColumn : last;
}
uint8_t screen_width(FileBlock& f) {
  return width_of(f, f.interp().ConsoleWidth);
}
void screen_write(FileBlock& f, uint8_t c) {
  console_put_char(f.interp(), c);
}
// A SCRN: file narrower than the screen breaks its lines at its own width.
void scrn_write(FileBlock& f, uint8_t c) {
  console_put_char_within(f.interp(), c, width_of(f, f.interp().ConsoleWidth));
}
// Both characters go through screen_write even for SCRN: files, so the narrower width that
// scrn_write applies plays no part in ending a line.
void screen_newline(FileBlock& f) {
  screen_write(f, '\r');
  screen_write(f, '\n');
}
// The width belongs to the screen, so setting it through a KYBD: or SCRN: file changes it for the
// console as well.
void screen_set_width(FileBlock& f, uint8_t w) {
  set_screen_width(f.interp(), w);
}

// A key read for EOF stays waiting for the next read as the pushed-back character.
bool kybd_eof(FileBlock& f) {
  if (!f.valid()) return false;  // EOF(0): the console has no place to keep the key
  // A second EOF before the next read answers from the stored key and takes no further one from
  // the keyboard. Code 26 is Ctrl-Z, the end-of-file character.
  if (f.has_flag(kFlagPushedBack)) return f.byte(fb::kPushedBack) == 26;
  uint8_t key = 0;
  read_console_key(f.interp(), true, key);
  f.set_byte(fb::kPushedBack, key);
  f.set_flag(kFlagPushedBack, true);
  return key == 26;
}
// The keys waiting: the key buffer of the keyboard layer is not counted yet.
// LOC and LOF: the keys waiting, counted where a read would take them from: the byte pushed
// back, the rest of a soft key's text or a two-byte key, then the keyboard's buffer.
uint32_t kybd_count(FileBlock& f) {
  Interp& in = f.interp();
  const EditorState& e = in.Editor;
  uint32_t n = f.valid() && f.has_flag(kFlagPushedBack) ? 1 : 0;
  if (e.pushed_key) ++n;
  // Only the unread part of the text counts: with 5 characters and key_pos at 2, this adds 3.
  if (e.expanding()) n += static_cast<uint32_t>(e.key_text.size() - e.key_pos);
  return n + machine::kbd_waiting(in.layer);
}
bool kybd_read(FileBlock& f, uint8_t& c) {
  return read_console_key(f.interp(), true, c);
}

void kybd_open(FileBlock& f, const OpenRequest& r) {
  // A random open is accepted too, but the block is claimed as input, so later mode checks see an
  // input file. The refusal comes before the claim, which leaves the block as it was.
  if (r.mode != kInputMode && r.mode != kRandomMode) dev_bad_mode(f);
  claim_file_block(f, f.number(), device::kKybd, kInputMode, f.interp().ConsoleWidth);
}
// Append is taken as plain output, since the claim records kOutputMode for both.
void scrn_open(FileBlock& f, const OpenRequest& r) {
  if (r.mode != kOutputMode && r.mode != kAppendMode) dev_bad_mode(f);
  claim_file_block(f, f.number(), device::kScrn, kOutputMode, f.interp().ConsoleWidth);
}

// ---- CONS: ------------------------------------------------------------------------------

void cons_open(FileBlock& f, const OpenRequest&) {
  // No mode is refused here: whatever the OPEN asked for, the file becomes an output file.
  claim_file_block(f, f.number(), device::kCons, kOutputMode, kUnlimitedWidth);
}
void cons_write(FileBlock& f, uint8_t c) {
  if (c == 255) return;  // direct console output cannot send it
  Interp& in = f.interp();
  // Pending console output goes out first, so that this byte, which bypasses it, does not overtake
  // earlier text.
  console_flush(in);
  in.machine.dos.write_console(&c, 1);
  in.machine.dos.flush_console();
}
// Column 0 together with width 255 means that dev_wrap_state's test, 0 >= 255, never holds for
// CONS:.
uint8_t zero_column(FileBlock&) {
  return 0;
}
uint8_t unlimited_width(FileBlock&) {
  return kUnlimitedWidth;
}

// ---- LPT1: to LPT3: ---------------------------------------------------------------------

int printer_of(FileBlock& f) {
  // Device codes count down from LPT1:, so the difference is the printer index: LPT1: gives 0 and
  // LPT3: gives 2. Without a block the channel is LPRINT, which is printer 0.
  return f.valid() ? device::kLpt1 - f.device() : 0;
}
void lpt_open(FileBlock& f, const OpenRequest& r) {
  if (r.mode == kInputMode) dev_bad_mode(f);
  // The code is read before the claim because the claim wipes the block; it is needed again
  // afterwards to find the printer's width.
  uint8_t code = f.device();
  claim_file_block(f, f.number(), code, kOutputMode, kUnlimitedWidth);
  f.set_byte(fb::kWidth, printer_width(f.interp(), device::kLpt1 - code));
}
void lpt_close(FileBlock& f) {
  printer_release(f.interp());
}
void lpt_write(FileBlock& f, uint8_t c) {
  printer_write_char(f.interp(), printer_of(f), c);
}
// The printer gets one line feed, not two: printer_write_char sends CR with its own LF and sets
// the CR flag, then swallows the LF given here and clears the flag.
void lpt_newline(FileBlock& f) {
  lpt_write(f, '\r');
  lpt_write(f, '\n');
}
uint8_t lpt_column(FileBlock& f) {
  return printer_column(f.interp(), printer_of(f));
}
uint8_t lpt_width(FileBlock& f) {
  return printer_width(f.interp(), printer_of(f));
}
// The width is kept in the printer's record, not in the file's block, so LPRINT and every file
// open on LPT1: share one width.
void lpt_set_width(FileBlock& f, uint8_t w) {
  printer_set_width(f.interp(), printer_of(f), w);
}

}  // namespace

[[noreturn]] void dev_bad_mode(FileBlock&) {
  raise_error(Err::BadFileMode);
}

void dev_nothing(FileBlock&) {}

// Needs a block with a device code, as the table is looked up from it. Characters stored before a
// failed read stay in memory, and a count of 0 reads nothing and raises nothing.
void dev_read_block_by_chars(FileBlock& f, uint16_t to, uint16_t n) {
  const DeviceOps& ops = device_ops(f.device());
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t c = 0;
    if (!ops.read_char(f, c)) raise_error(Err::InputPastEnd);
    // The address wraps within 64K: the byte after offset FFFF goes to offset 0.
    f.interp().ws.set_byte(static_cast<uint16_t>(to + i), c);
  }
}

// Going through write_char one byte at a time keeps each device's column, wrapping and CR handling
// the same as for single characters.
void dev_write_block_by_chars(FileBlock& f, uint16_t from, uint16_t n) {
  const DeviceOps& ops = device_ops(f.device());
  for (uint16_t i = 0; i < n; ++i)
    ops.write_char(f, f.interp().ws.byte(static_cast<uint16_t>(from + i)));
}

// Looks its table up from the block, so it can't serve a channel without one; the keyboard and
// printer tables use their own newline functions for that reason.
void dev_crlf(FileBlock& f) {
  const DeviceOps& ops = device_ops(f.device());
  ops.write_char(f, '\r');
  ops.write_char(f, '\n');
}

void claim_file_block(FileBlock& f, uint8_t number, uint8_t device, uint8_t mode, uint8_t width) {
  // The wipe must come first, as it also clears flags and any pushed-back key left by an earlier
  // file. Number and device are passed by value, so callers may take them from this same block.
  f.interp().ws.fill(f.at(), 0, file_block_size(f.interp()));
  f.set_byte(fb::kNumber, number);
  f.set_byte(fb::kDeviceCode, device);
  f.set_mode(mode);
  f.set_byte(fb::kWidth, width);
  f.set_byte(fb::kDataState, 1);
}

// The entries are matched to DeviceOps by position. Neighbours of the same type, such as the two
// counts, can be swapped without a compile error, so a change in member order must be carried into
// each table.
const DeviceOps kKybdOps = {kybd_eof,
                            kybd_count,
                            kybd_count,
                            dev_nothing,
                            screen_set_width,
                            random_54,
                            kybd_open,
                            kybd_read,
                            screen_write,
                            console_column,
                            screen_width,
                            dev_nothing,
                            dev_nothing,
                            dev_read_block_by_chars,
                            dev_write_block_by_chars,
                            screen_newline};
const DeviceOps kScrnOps = {eof_54,
                            count_54,
                            count_54,
                            dev_nothing,
                            screen_set_width,
                            random_54,
                            scrn_open,
                            read_54,
                            scrn_write,
                            console_column,
                            screen_width,
                            dev_nothing,
                            dev_nothing,
                            dev_read_block_by_chars,
                            dev_write_block_by_chars,
                            screen_newline};
const DeviceOps kConsOps = {eof_54,
                            count_54,
                            count_54,
                            dev_nothing,
                            width_54,
                            random_54,
                            cons_open,
                            read_54,
                            cons_write,
                            zero_column,
                            unlimited_width,
                            dev_nothing,
                            dev_nothing,
                            dev_read_block_by_chars,
                            dev_write_block_by_chars,
                            dev_crlf};
// One table serves all three printers and LPRINT; the functions find the printer through
// printer_of on each call.
const DeviceOps kLptOps = {eof_54,
                           count_54,
                           count_54,
                           lpt_close,
                           lpt_set_width,
                           random_54,
                           lpt_open,
                           read_54,
                           lpt_write,
                           lpt_column,
                           lpt_width,
                           dev_nothing,
                           dev_nothing,
                           dev_read_block_by_chars,
                           dev_write_block_by_chars,
                           lpt_newline};
// Returns the table itself, not a copy: dev_write_chars compares its address with kDiskOps to
// choose the block write.
const DeviceOps& device_ops(uint8_t code) {
  switch (code) {
    case device::kKybd:
      return kKybdOps;
    case device::kScrn:
      return kScrnOps;
    case device::kCons:
      return kConsOps;
    case device::kLpt1:
    case device::kLpt2:
    case device::kLpt3:
      return kLptOps;
    case device::kCom1:
    case device::kCom2:
      return kComOps;
    default:
      // Any code not listed above is treated as a disk file.
      return kDiskOps;
  }
}

}  // namespace tarvic
