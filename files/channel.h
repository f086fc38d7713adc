// The channel of the I/O statement in progress (current_channel) and the device operations the
// statements call on it: the console, printer 1 (LPRINT) or a file number. Statements select a
// channel, write through dev_write_char/dev_newline, read its place with dev_column/dev_width,
// and end_io_statement puts the console back, also when an error ends the statement. Every
// operation dispatches through the channel's DeviceOps (files/device_table.h).
#pragma once
#include <cstddef>
#include <cstdint>

namespace tarvic {
struct Interp;
class FileBlock;

// A width of 255 means unlimited: no wrapping, no zone limit, no modulo.
inline constexpr uint8_t kUnlimitedWidth = 255;

// What a statement needs of the file it names.
enum class FileAccess : uint8_t { Output, Input };

void select_console(Interp& in);
void select_printer(Interp& in);
// The "#n" prefix: entered with TextPtr on the "#" (which may be left out where the syntax
// allows it), reads the number (0..255, else error 5), checks that the number is open in a
// mode that allows `need` (error 52 "Bad file number", error 54 "Bad file mode") and selects
// it. Returns with TextPtr after the number.
void select_channel(Interp& in, FileAccess need);
// Selects an open file number already checked.
void select_file(Interp& in, uint8_t n);

// The current channel's FileBlock (at() 0 for the console and the printer).
FileBlock current_file_block(Interp& in);

void dev_write_char(Interp& in, uint8_t c);
// n characters as n dev_write_char calls would write them; disk files take them as one block.
void dev_write_chars(Interp& in, const uint8_t* p, size_t n);
void dev_newline(Interp& in);
// The current column counted from 0, and the width, 1..255.
uint8_t dev_column(Interp& in);
uint8_t dev_width(Interp& in);
// The wrap state: the last character filled the line, so the device's next line has in effect
// begun already (the console cursor stands past the last column; a printer's column has reached
// its width). Files and the other devices are never in it.
bool dev_wrap_state(Interp& in);
// A carriage return in printed text is followed by a line feed on this channel.
bool dev_follows_cr_with_lf(Interp& in);
// WRITE # to a random file: blanks up to two bytes short of the record's end, so that the line
// end closes the record. Nothing on other channels.
void dev_pad_record(Interp& in);

// The common end of every I/O statement, run by the error path too: frees an entry whose OPEN
// failed, closes the interpreter's own channel, releases the LPRINT printer in direct mode and
// selects the console.
void end_io_statement(Interp& in);

// Every device's start-up (at interpreter start) and shut-down (at SYSTEM and the exit), from
// COM2: down to KYBD:.
void devices_startup(Interp& in);
void devices_shutdown(Interp& in);

// Printers 1 to 3 (n = 0..2): the PrinterState records.
void printer_reset(Interp& in, int n);  // width 80, column 0
uint8_t printer_width(const Interp& in, int n);
uint8_t printer_column(const Interp& in, int n);
void printer_set_width(Interp& in, int n, uint8_t width);
// One character to printer n, wrapped at its width.
void printer_write_char(Interp& in, int n, uint8_t c);
// Before the direct-mode prompt and when a program stops: a started LPRINT line is ended.
// Never raises (a host failure leaves the line open).
void printer_end_line(Interp& in);
// Releases the LPRINT printer (its output reaches the host file); false when the host refused.
bool printer_release(Interp& in);
// Ends the print jobs of every printer (a printer command gets the end of its input).
void printer_end_jobs(Interp& in);

}  // namespace tarvic
