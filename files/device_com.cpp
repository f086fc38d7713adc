// COM1: and COM2:, the serial ports as files: OPEN's options, the port block in the Workspace,
// the line-end and width rules, and the serial driver's status codes as errors.
#include "files/device_com.h"

#include <cctype>
#include <string>

#include "core/error.h"
#include "core/event_traps.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "core/statement_loop.h"
#include "files/channel.h"
#include "files/device_table.h"
#include "files/device_width.h"
#include "machine/serial_driver.h"
#include "platform/host_signals.h"

namespace tarvic {

namespace {

// The port block (one per port, fixed::kComRecords): its fields' offsets. A file format of a
// kind: programs PEEK at it.
namespace pb {
// Speed, the three timeouts, the open file and the last count are words, the rest bytes. kOpenFile
// holds the address of the file block using the port, 0 when the port is closed; kLastCount is the
// input count com_trap_poll compares with.
inline constexpr uint16_t kPort = 0, kSpeed = 1, kDataBits = 3, kParity = 4, kStopBits = 5,
                          kCdTimeout = 6, kCsTimeout = 8, kDsTimeout = 10, kOptions = 12,
                          kWidth = 13, kColumn = 14, kOpenFile = 15, kLastCount = 17;
}  // namespace pb
// The fields above end at offset 18, but the second port's block still starts 24 bytes after the
// first: block() depends on this stride.
inline constexpr uint16_t kPortBlockSize = 24;

// Option bits of the port block.
inline constexpr uint8_t kBin = 0x01, kRs = 0x02, kPe = 0x04, kAscBinGiven = 0x10, kCsGiven = 0x20,
                         kLf = 0x40;
inline constexpr uint8_t kCtrlZ = 26;

// Any device other than COM1 counts as the second port, so callers must pass a serial device.
int port_of(uint8_t device) {
  return device == device::kCom1 ? 0 : 1;
}
uint16_t block(int port) {
  return static_cast<uint16_t>(fixed::kComRecords + port * kPortBlockSize);
}
int port_of(FileBlock& f) {
  return port_of(f.device());
}

// A serial driver status as the error it raises; the break key abandons the statement.
void check_status(Interp& in, uint8_t status) {
  using namespace machine::comstatus;
  // No case breaks out: only Ok returns to the caller, and the others rely on abandon_statement
  // and raise_error not coming back.
  switch (status) {
    case Ok:
      return;
    case Broken:
      abandon_statement(in);
    case Overflow:
      raise_error(Err::CommBufferOverflow);
    case CsTimeout:
    case DsTimeout:
    case CdTimeout:
      raise_error(Err::DeviceTimeout);
    default:
      raise_error(Err::DeviceIoError);
  }
}

// ---- OPEN's options --------------------------------------------------------------------

class OptionText {
 public:
  // Keeps a reference, so the option text must outlive the scanner.
  explicit OptionText(const std::string& s) : s_(s) {}
  void blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool at_end() {
    blanks();
    return pos_ >= s_.size();
  }
  // Skips blanks first and folds to upper case, so number() and word() read through blanks: "9
  // 600" gives 9600. The end of the text reads as '\0', which is no digit, letter or comma.
  char peek() {
    blanks();
    return pos_ < s_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_])))
                            : '\0';
  }
  // Steps over one character unchecked; call it only after peek() has skipped the blanks and shown
  // a character.
  void take() { ++pos_; }
  // The comma that ends a positional field: false at the end of the text.
  bool comma() {
    if (at_end()) return false;
    if (s_[pos_] != ',') raise_error(Err::BadFileName);
    ++pos_;
    return true;
  }
  bool digit() { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }
  // A decimal number of at most `max_digits` digits (one more is error 64).
  uint32_t number(int max_digits) {
    // Without a digit the result is 0 and nothing is consumed, so a stray letter is left for the
    // caller's end-of-field test to reject. Leading zeros count towards the limit.
    uint32_t v = 0;
    int n = 0;
    while (digit()) {
      if (++n > max_digits) raise_error(Err::BadFileName);
      v = v * 10 + static_cast<uint32_t>(peek() - '0');
      take();
    }
    return v;
  }
  // A keyword of letters.
  std::string word() {
    std::string w;
    while (std::isalpha(static_cast<unsigned char>(peek()))) {
      w += peek();
      take();
    }
    return w;
  }
  // at_end() must come first: it moves past blanks and keeps the index inside the text.
  bool at_positional_end() { return at_end() || s_[pos_] == ','; }

 private:
  const std::string& s_;
  size_t pos_ = 0;
};

// The values that hold when OPEN names no option; parity 2 is the E of "NOEMS". kBin is on by
// default, while kAscBinGiven stays off until ASC or BIN is written, so the two cases can be told
// apart later.
struct PortOptions {
  uint16_t speed = 300;
  uint8_t data_bits = 7, parity = 2, stop_bits = 0xFF;  // 0xFF: not given
  uint16_t cd = 0, cs = 1000, ds = 1000;
  uint8_t options = kBin;
};

// Reads speed, parity, data bits and stop bits in that order. An empty field keeps its default, so
// ",,8" changes only the data bits; a missing comma ends the list, with nothing left for the
// keywords.
void parse_positional(OptionText& t, PortOptions& o) {
  if (!t.at_positional_end()) o.speed = static_cast<uint16_t>(t.number(5));
  // Also catches a keyword written in the speed's place: number() takes nothing from "RS", and the
  // R is still there.
  if (!t.at_positional_end()) raise_error(Err::BadFileName);
  if (!t.comma()) return;
  if (!t.at_positional_end()) {
    // The position in this string is the code stored in the port block: N is 0, O 1, E 2, M 3, S
    // 4.
    static constexpr char kParities[] = "NOEMS";
    char c = t.peek();
    size_t i = 0;
    while (i < 5 && kParities[i] != c) ++i;
    if (i == 5) raise_error(Err::BadFileName);
    o.parity = static_cast<uint8_t>(i);
    t.take();
    if (!t.at_positional_end()) raise_error(Err::BadFileName);
  }
  if (!t.comma()) return;
  if (!t.at_positional_end()) {
    char c = t.peek();
    if (c < '4' || c > '8') raise_error(Err::BadFileName);
    o.data_bits = static_cast<uint8_t>(c - '0');
    t.take();
    if (!t.at_positional_end()) raise_error(Err::BadFileName);
  }
  if (!t.comma()) return;
  if (!t.at_positional_end()) {
    // The stop bits are stored as codes, not counts: 1 gives 0, 1.5 gives 1 and 2 gives 2.
    char c = t.peek();
    if (c == '1') {
      t.take();
      o.stop_bits = 0;
      if (t.peek() == '.') {
        t.take();
        if (t.peek() != '5') raise_error(Err::BadFileName);
        t.take();
        o.stop_bits = 1;
      }
    } else if (c == '2') {
      t.take();
      o.stop_bits = 2;
    } else {
      raise_error(Err::BadFileName);
    }
    if (!t.at_positional_end()) raise_error(Err::BadFileName);
  }
  // Steps over the comma before the keywords; the result is ignored because the text may equally
  // end here.
  t.comma();
}

// Keywords come in any order. A comma at the very end is accepted, but an empty keyword between
// two commas yields an empty word and is refused.
void parse_keywords(OptionText& t, PortOptions& o) {
  while (!t.at_end()) {
    std::string w = t.word();
    if (w == "RS") {
      o.options |= kRs;
    } else if (w == "CS" || w == "DS" || w == "CD") {
      // word() stops at the first digit, so "CS500" splits into CS and 500. A bare CS, DS or CD
      // means a timeout of 0, not the default.
      uint16_t v = t.digit() ? static_cast<uint16_t>(t.number(5)) : 0;
      if (w == "CS") o.cs = v, o.options |= kCsGiven;
      if (w == "DS") o.ds = v;
      if (w == "CD") o.cd = v;
    } else if (w == "LF") {
      o.options |= kLf;
    } else if (w == "PE") {
      o.options |= kPe;
    } else if (w == "ASC" || w == "BIN") {
      // A second ASC or BIN is an error even when it repeats the first.
      if (o.options & kAscBinGiven) raise_error(Err::BadFileName);
      o.options |= kAscBinGiven;
      if (w == "ASC") o.options &= static_cast<uint8_t>(~kBin);
    } else {
      raise_error(Err::BadFileName);
    }
    if (!t.at_end() && !t.comma()) raise_error(Err::BadFileName);
  }
}

PortOptions parse_options(const std::string& text) {
  PortOptions o;
  OptionText t(text);
  parse_positional(t, o);
  parse_keywords(t, o);
  // RS drops the default CS wait of 1000 unless CS was written too: "RS" gives 0, "RS,CS500" keeps
  // 500. This waits until all keywords are read, since CS may follow RS.
  if ((o.options & kRs) && !(o.options & kCsGiven)) o.cs = 0;
  // The stop bits depend on the final speed and data bits: 300 baud gives code 0, 110 baud with 7
  // data bits code 2, and 75 baud with 5 data bits code 1.
  if (o.stop_bits == 0xFF) {
    o.stop_bits = o.speed > 110 ? 0 : (o.data_bits <= 5 ? 1 : 2);
  }
  return o;
}

void store_block(Interp& in, int port, const PortOptions& o) {
  uint16_t b = block(port);
  in.ws.set_byte(b + pb::kPort, static_cast<uint8_t>(port));
  in.ws.set_word(b + pb::kSpeed, o.speed);
  in.ws.set_byte(b + pb::kDataBits, o.data_bits);
  in.ws.set_byte(b + pb::kParity, o.parity);
  in.ws.set_byte(b + pb::kStopBits, o.stop_bits);
  in.ws.set_word(b + pb::kCdTimeout, o.cd);
  in.ws.set_word(b + pb::kCsTimeout, o.cs);
  in.ws.set_word(b + pb::kDsTimeout, o.ds);
  in.ws.set_byte(b + pb::kOptions, o.options);
  in.ws.set_byte(b + pb::kWidth, kUnlimitedWidth);
  in.ws.set_byte(b + pb::kColumn, 0);
}

// Builds the driver's parameters from the port block, so store_block must have run first.
machine::ComParams params_of(const Interp& in, int port) {
  uint16_t b = block(port);
  machine::ComParams p;
  p.port = static_cast<uint8_t>(port);
  p.baud = in.ws.word(b + pb::kSpeed);
  p.data_bits = in.ws.byte(b + pb::kDataBits);
  p.parity = in.ws.byte(b + pb::kParity);
  p.stop_bits = in.ws.byte(b + pb::kStopBits);
  p.cd_timeout = in.ws.word(b + pb::kCdTimeout);
  p.cts_timeout = in.ws.word(b + pb::kCsTimeout);
  p.dsr_timeout = in.ws.word(b + pb::kDsTimeout);
  uint8_t opts = in.ws.byte(b + pb::kOptions);
  // The driver has its own bit layout: kRs stays 0x02 but kPe moves from 0x04 to 0x08, and the
  // other bits are not passed on. Port options 0x07 become 0x0A.
  p.options = static_cast<uint8_t>(((opts & kRs) ? 0x02 : 0) | ((opts & kPe) ? 0x08 : 0));
  return p;
}

uint8_t options_of(const Interp& in, int port) {
  return in.ws.byte(block(port) + pb::kOptions);
}
// True for the default as well as for a written BIN; only ASC makes it false.
bool is_raw(FileBlock& f) {
  return (options_of(f.interp(), port_of(f)) & kBin) != 0;
}

// ---- the operations --------------------------------------------------------------------

void com_open(FileBlock& f, const OpenRequest& r) {
  Interp& in = f.interp();
  int port = port_of(r.spec.device);
  uint16_t b = block(port);
  if (in.ComBufferSize == 0) raise_error(Err::DeviceUnavailable);
  if (in.ws.word(b + pb::kOpenFile) != 0) raise_error(Err::FileAlreadyOpen);
  // The options are parsed before the block is touched, so a bad option leaves it as it was. The
  // block must be filled before params_of reads it.
  store_block(in, port, parse_options(r.spec.options));
  uint8_t status = machine::machine_ops().com_open(in.layer, params_of(in, port));
  // Tested ahead of check_status, which would report a missing port as a device I/O error.
  if (status == machine::comstatus::Absent) raise_error(Err::BadFileName);
  check_status(in, status);
  // A serial line has no end to seek to, so append is recorded as plain output.
  uint8_t mode = r.mode == kAppendMode ? static_cast<uint8_t>(kOutputMode) : r.mode;
  claim_file_block(f, f.number(), r.spec.device, mode, in.ws.byte(b + pb::kWidth));
  f.set_byte(fb::kColumn, in.ws.byte(b + pb::kColumn));
  if (r.mode == kRandomMode) f.set_word(fb::kRecordLength, r.record_length ? r.record_length : 128);
  // Done only once the driver has opened the port: a failed open leaves this word 0, and the port
  // can be tried again.
  in.ws.set_word(b + pb::kOpenFile, f.at());
  // Starting from 0 makes bytes already waiting count as an arrival at the next trap poll.
  in.ws.set_word(b + pb::kLastCount, 0);
}

void com_close(FileBlock& f) {
  Interp& in = f.interp();
  int port = port_of(f);
  uint16_t b = block(port);
  // A port already marked closed is left alone, so a repeated close sends no second Ctrl-Z.
  if (in.ws.word(b + pb::kOpenFile) == 0) return;
  in.ws.set_word(b + pb::kOpenFile, 0);
  auto& ops = machine::machine_ops();
  // Only an ASC file that can write ends with a Ctrl-Z. Its status is not looked at, so the
  // driver's close follows even if the byte could not be sent.
  if (!is_raw(f) && f.mode() != kInputMode)
    ops.com_write_byte(in.layer, static_cast<uint8_t>(port), kCtrlZ);
  ops.com_close(in.layer, static_cast<uint8_t>(port));
}

void send(FileBlock& f, uint8_t c) {
  Interp& in = f.interp();
  check_status(
      in, machine::machine_ops().com_write_byte(in.layer, static_cast<uint8_t>(port_of(f)), c));
}

// The width rule of the printers, with the file's width and column.
void com_write(FileBlock& f, uint8_t c) {
  uint8_t opts = options_of(f.interp(), port_of(f));
  // Only a written BIN skips the width and column rules; a file that is binary by default still
  // wraps.
  if ((opts & kAscBinGiven) && is_raw(f)) {
    send(f, c);
    return;
  }
  uint8_t width = f.byte(fb::kWidth), column = f.byte(fb::kColumn);
  // The break comes before the character that does not fit: at width 80 the 81st printable
  // character is preceded by a carriage return and ends up in column 1.
  if (c >= ' ' && width != kUnlimitedWidth && column >= width) {
    send(f, '\r');
    if (opts & kLf) send(f, '\n');
    column = 0;
  }
  if (c >= ' ')
    ++column;
  else if (c == '\r')
    column = 0;
  else if (c == '\b' && column > 0)
    --column;
  // Stored before the send, so the column already counts the character if the send raises an
  // error.
  f.set_byte(fb::kColumn, column);
  send(f, c);
  if (c == '\r' && (opts & kLf)) send(f, '\n');
}

void com_newline(FileBlock& f) {
  uint8_t opts = options_of(f.interp(), port_of(f));
  // Goes through send, not com_write, which would add its own line feed under the LF option and
  // double it.
  send(f, '\r');
  if ((opts & kLf) || ((opts & kAscBinGiven) && is_raw(f))) send(f, '\n');
  f.set_byte(fb::kColumn, 0);
}

// Waits for the next byte; the keyboard is looked at meanwhile, so the break key ends it.
uint8_t next_byte(FileBlock& f) {
  Interp& in = f.interp();
  auto& ops = machine::machine_ops();
  for (;;) {
    machine::ComRead r = ops.com_read_byte(in.layer, static_cast<uint8_t>(port_of(f)));
    if (r.status) check_status(in, r.status);
    if (!r.no_data) return r.byte;
    // Nothing has arrived: the loop idles before asking the driver again, and has no time limit of
    // its own.
    platform::idle_wait(in.machine);
    if (in.layer.break_poll && in.layer.break_poll()) abandon_statement(in);
  }
}

uint16_t waiting(FileBlock& f);

bool com_read(FileBlock& f, uint8_t& c) {
  // The byte com_eof read ahead is older than anything in the driver's queue, so it is handed out
  // first.
  if (f.has_flag(kFlagPushedBack)) {
    f.set_flag(kFlagPushedBack, false);
    c = f.byte(fb::kPushedBack);
  } else {
    c = next_byte(f);
  }
  // The trap compares with what is left, so that the next arrival counts even when it brings
  // the count back to where the last look saw it.
  f.interp().ws.set_word(block(port_of(f)) + pb::kLastCount, waiting(f));
  // In an ASC file a Ctrl-Z is consumed and reported as the end; in a binary one 26 is ordinary
  // data.
  return is_raw(f) || c != kCtrlZ;
}

uint16_t waiting(FileBlock& f) {
  Interp& in = f.interp();
  return machine::machine_ops().com_input_count(in.layer, static_cast<uint8_t>(port_of(f))).waiting;
}

bool com_eof(FileBlock& f) {
  // A held byte answers without another read, so repeated EOF tests lose no input.
  if (f.has_flag(kFlagPushedBack)) return !is_raw(f) && f.byte(fb::kPushedBack) == kCtrlZ;
  // A binary file is at its end whenever nothing waits. An ASC file must see the next byte to
  // know, so the code below may block until one arrives.
  if (is_raw(f)) return waiting(f) == 0;
  uint8_t c = next_byte(f);
  f.set_byte(fb::kPushedBack, c);
  f.set_flag(kFlagPushedBack, true);
  return c == kCtrlZ;
}

uint32_t com_loc(FileBlock& f) {
  // The held byte has left the driver's queue and is added back; 300 waiting bytes are reported as
  // 255.
  uint32_t n = waiting(f) + (f.has_flag(kFlagPushedBack) ? 1u : 0u);
  return n > 255 ? 255 : n;
}

uint32_t com_lof(FileBlock& f) {
  Interp& in = f.interp();
  return machine::machine_ops().com_input_count(in.layer, static_cast<uint8_t>(port_of(f))).free;
}

// The last argument, a record number for disk files, is a byte count here; without it the whole
// record moves. A count above the record length is refused before any byte moves.
void com_random(FileBlock& f, bool put, bool has_count, uint32_t count) {
  uint16_t length = f.record_length();
  uint32_t n = has_count ? count : length;
  if (n > length) raise_error(Err::IllegalFunctionCall);
  Interp& in = f.interp();
  uint16_t buffer = static_cast<uint16_t>(f.at() + fb::kRecordBuffer);
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t at = static_cast<uint16_t>(buffer + i);
    if (put) {
      send(f, in.ws.byte(at));
    } else {
      uint8_t c = 0;
      // The result is ignored, so a Ctrl-Z is stored in the record like any other byte. Each call
      // may wait for its byte.
      com_read(f, c);
      in.ws.set_byte(at, c);
    }
  }
}

// This and the two width functions accept a file block that is not valid, and then work without
// reading or writing its fields.
uint8_t com_column(FileBlock& f) {
  return f.valid() ? f.byte(fb::kColumn) : 0;
}
uint8_t com_width(FileBlock& f) {
  return f.valid() ? f.byte(fb::kWidth) : kUnlimitedWidth;
}
void com_set_width(FileBlock& f, uint8_t w) {
  if (f.valid()) f.set_byte(fb::kWidth, w);
}

}  // namespace

// The entries are matched by position alone: swapping two of the same signature, such as com_loc
// and com_lof, would still compile.
const DeviceOps kComOps = {com_eof,
                           com_loc,
                           com_lof,
                           com_close,
                           com_set_width,
                           com_random,
                           com_open,
                           com_read,
                           com_write,
                           com_column,
                           com_width,
                           dev_nothing,
                           dev_nothing,
                           dev_read_block_by_chars,
                           dev_write_block_by_chars,
                           com_newline};

void com_set_port_width(Interp& in, uint8_t device, uint8_t width) {
  in.ws.set_byte(block(port_of(device)) + pb::kWidth, width);
}

void com_startup(Interp& in) {
  machine::MachineLayer& m = in.layer;
  m.workspace_segment = in.ws.segment();
  m.com_transmit_queue = {fixed::kComTransmit0, fixed::kComTransmit1};
  m.com_buffer_size = in.ComBufferSize;
  // The function keeps a reference to the interpreter, which must outlive its use. It returns
  // true, ending the wait in next_byte, when attention is set and event_poll returns false.
  m.break_poll = [&in] {
    if (platform::termination_requested()) exit_interpreter(in, ExitKind::System);
    return in.layer.attention && !event_poll(in);
  };
}

void com_trap_poll(Interp& in) {
  auto& ops = machine::machine_ops();
  for (int port = 0; port < 2; ++port) {
    uint16_t b = block(port);
    uint16_t at = in.ws.word(b + pb::kOpenFile);
    if (at == 0) continue;
    FileBlock f(in, at);
    uint8_t e = static_cast<uint8_t>(trap::Com1 + port);
    // A held byte signals at every poll until it is read, and the last count is left as it is.
    if (f.has_flag(kFlagPushedBack)) {
      trap_signal(in, e);
      continue;
    }
    uint16_t now = ops.com_input_count(in.layer, static_cast<uint8_t>(port)).waiting;
    uint16_t before = in.ws.word(b + pb::kLastCount);
    if (now == before) continue;
    // A fall is stored too, without a signal: after 5 then 3 waiting bytes, a fourth byte raises
    // the trap.
    in.ws.set_word(b + pb::kLastCount, now);
    if (now > before) trap_signal(in, e);
  }
}

}  // namespace tarvic
