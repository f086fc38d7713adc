/*
 * Turns a fresh DOS process into an interpreter holding an empty program, and prints the banner.
 * start_interpreter probes DOS first, because parse_command_tail splits the tail at the switch
 * character found there. The parsed options then size the file blocks, the serial queues and the
 * Workspace. Two tops are in play: a provisional one from the largest DOS block sizes the stack,
 * and MemoryCeiling, which /M can lower, places the final boundaries. print_banner must come after
 * all this, since bytes_free reads those boundaries.
 */
#include "core/startup.h"

#include "files/device_com.h"

#include <string>

#include "console/console_output.h"
#include "console/play.h"
#include "console/screen_editor.h"
#include "core/clear.h"
#include "core/error.h"
#include "core/exit_path.h"
#include "core/interp.h"
#include "files/channel.h"
#include "platform/memory.h"
#include "values/machine_access.h"

namespace tarvic {

namespace {

// 4096 paragraphs of 16 bytes are 65536 bytes, the reach of a 16-bit offset.
constexpr uint16_t kMaxParagraphs = 4096;
constexpr uint32_t kStackCap = 512;

// The option-value reader: decimal (the line-number digit reader, up to 65535 at start-up),
// or &H hexadecimal, &O octal. Returns false when no digit was read.
struct TailReader {
  std::string_view s;
  size_t pos = 0;
  // The end of the text reads as '\0', so the scanning loops need no bounds check of their own.
  char peek() const { return pos < s.size() ? s[pos] : '\0'; }
  void skip_blanks() {
    while (peek() == ' ') ++pos;
  }
  // Decimal scanning stops as soon as the value passes 65535 and still returns true, so each
  // caller has to test the range itself. "&" with no letter means octal: "&17" gives 15, "&H1F"
  // gives 31.
  bool number(uint32_t& value) {
    value = 0;
    if (peek() == '&') {
      ++pos;
      uint32_t base = 8;
      if (peek() == 'H' || peek() == 'h') base = 16, ++pos;
      else if (peek() == 'O' || peek() == 'o') ++pos;
      bool any = false;
      for (;;) {
        char c = peek();
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        // An 8 or 9 after &O ends the number here and stays unread, which the parser then rejects
        // as trailing text.
        if (d < 0 || d >= static_cast<int>(base)) break;
        value = value * base + static_cast<uint32_t>(d);
        ++pos;
        any = true;
      }
      return any;
    }
    bool any = false;
    while (peek() >= '0' && peek() <= '9') {
      // Cannot wrap: value is at most 65535 here, so next is at most 655359.
      uint32_t next = value * 10 + static_cast<uint32_t>(peek() - '0');
      if (next > 65535) {
        value = next;  // the caller sees the overflow
        ++pos;
        return true;
      }
      value = next;
      ++pos;
      any = true;
    }
    return any;
  }
};

// One bit out of 16: four groups for major 2, 3, 4 and 5 or later, each with four bits for minor
// 0, 1-19, 20 and above 20. DOS 3.20 gives group 1, bit 2, so 1 << 6 = 0x40. Needs major >= 2, or
// the shift count can go negative.
uint16_t dos_version_class(uint8_t major, uint8_t minor) {
  int group = major >= 5 ? 3 : major - 2;
  int bit = minor == 0 ? 0 : minor < 20 ? 1 : minor == 20 ? 2 : 3;
  return static_cast<uint16_t>(1u << (group * 4 + bit));
}

}  // namespace

// The returned program name is a view into tail, so the caller's text must outlive it;
// start_interpreter copies it into a string.
TailOptions parse_command_tail(Interp& in, std::string_view tail) {
  TailOptions o;
  if (tail.size() > 79) tail = tail.substr(0, 79);
  const char sw = static_cast<char>(in.SwitchChar);
  TailReader r{tail};
  r.skip_blanks();
  // Text before the first switch character is the program name. It runs right up to that
  // character, so blanks in front of an option stay in the name.
  if (r.peek() != '\0' && r.peek() != sw) {
    size_t start = r.pos;
    while (r.peek() != '\0' && r.peek() != sw) ++r.pos;
    o.program = tail.substr(start, r.pos - start);
  }
  while (r.peek() == sw) {
    ++r.pos;
    char letter = r.peek();
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // A switch character at the very end leaves letter as '\0', which falls to the default case
    // and raises error 2.
    if (letter != '\0') ++r.pos;
    // The colon and the blanks around it are optional: /S:128, /S 128 and /S128 read alike.
    auto value = [&](uint32_t& v) {
      r.skip_blanks();
      if (r.peek() == ':') ++r.pos;
      r.skip_blanks();
      return r.number(v);
    };
    uint32_t v = 0;
    switch (letter) {
      // A digit that would pass 65535 is left unread, and what follows an option's number
      // must be the next option: error 2.
      case 'S':
        if (!value(v) || v > 65535) raise_error(Err::Syntax);
        o.record_length = static_cast<uint16_t>(v);
        break;
      case 'F':
        if (!value(v)) raise_error(Err::Syntax);
        // Also catches the decimal overflow that number() reports, so no separate 65535 test is
        // needed; 0 to 16 are accepted.
        if (v >= 17) raise_error(Err::IllegalFunctionCall);
        o.files = static_cast<uint16_t>(v);
        break;
      case 'C':
        if (!value(v) || v > 65535) raise_error(Err::Syntax);
        o.com_buffer = static_cast<uint16_t>(v);
        break;
      // Either half may stand alone: /M:32000 sets only max, /M:,2048 only blocks, /M:32000,2048
      // both. With neither, number() finds no digit and error 2 follows.
      case 'M': {
        r.skip_blanks();
        if (r.peek() == ':') ++r.pos;
        r.skip_blanks();
        if (r.peek() != ',') {
          if (!r.number(v)) raise_error(Err::Syntax);
          if (v > 65535) raise_error(Err::Overflow);
          o.has_max = true;
          o.max = static_cast<uint16_t>(v);
          r.skip_blanks();
        }
        if (r.peek() == ',') {
          ++r.pos;
          r.skip_blanks();
          if (!r.number(v)) raise_error(Err::Syntax);
          if (v > 65535) raise_error(Err::Overflow);
          o.has_blocks = true;
          o.blocks = static_cast<uint16_t>(v);
        }
        break;
      }
      // Accepted without any effect, so command lines that carry it still start.
      case 'I':
        break;
      case 'D':
        o.double_math = true;
        break;
      default:
        raise_error(Err::Syntax);
    }
    r.skip_blanks();
    if (r.peek() != '\0' && r.peek() != sw) raise_error(Err::Syntax);
  }
  return o;
}

// start_interpreter puts SimpleVarStart at ProgramStart + 2, so for an empty program this is the
// room between the variables and StringTop.
uint16_t bytes_free(const Interp& in) {
  return static_cast<uint16_t>(in.StringTop - in.ProgramStart - 2);
}

void start_interpreter(Interp& in) {
  auto& dos = in.machine.dos;
  // Step 2: grow the block as far as DOS allows; the provisional top follows from it.
  uint16_t largest = dos.largest_block();
  dos.resize_block(largest);
  uint32_t ws_offset_paras = in.ws.segment() - platform::Dos::kPspSegment;
  uint32_t paras = largest > ws_offset_paras ? largest - ws_offset_paras : 0;
  if (paras > kMaxParagraphs) paras = kMaxParagraphs;
  uint32_t provisional_top = paras * 16 - 2;

  // Step 4: switch character and the redirection of handles 0 and 1.
  in.SwitchChar = dos.switch_char();
  in.PathSeparator = in.SwitchChar == '/' ? '\\' : '/';
  uint16_t info = 0;
  // A handle counts as redirected unless DOS answers the query and reports both a device and the
  // console.
  in.StdinRedirected = !(dos.device_info(0, info) && (info & platform::kDevIsDevice) &&
                         (info & platform::kDevConsoleIn));
  in.StdoutRedirected = !(dos.device_info(1, info) && (info & platform::kDevIsDevice) &&
                          (info & platform::kDevConsoleOut));
  in.BothRedirected = in.StdinRedirected && in.StdoutRedirected;

  // Step 5: the DOS version.
  uint8_t major = 0, minor = 0;
  dos.version(major, minor);
  if (major < 2) {
    dos.write_dollar_string("\r\nIncorrect DOS version\r\n$");
    exit_interpreter(in, ExitKind::StartupError);
  }
  in.DosVersionClass = dos_version_class(major, minor);
  if (major >= 3) in.ReadWriteOpenMode = 0x82, in.WriteOpenMode = 0x81;

  // Step 6-7.
  in.CurrentLine = kStartupLine;
  in.ProgramStart = fixed::kFileBlocks;

  // Step 8: the running mark refuses a second copy started from a SHELL of the first.
  auto& mem = in.machine.memory;
  if (mem.byte(platform::kRunningMark) != 0) {
    dos.write_dollar_string("You can not SHELL to BASIC\r\n$");
    throw InterpreterExit{};
  }
  mem.set_byte(platform::kRunningMark, 1);

  // Step 9.
  in.CurrencyChar = dos.currency_symbol() == '\\' ? '\\' : '$';
  in.ws.set_byte(fixed::kDirectColon, ':');
  // A ":" followed by an end byte and a zero word: run_from_text finds an empty statement, then
  // the end of the program.
  in.ws.set_byte(fixed::kEmptyStatement, ':');
  in.ws.set_byte(fixed::kEmptyStatement + 1, 0);
  in.ws.set_byte(fixed::kEmptyStatement + 2, 0);
  in.ws.set_byte(fixed::kEmptyStatement + 3, 0);
  in.ProtectedProgram = false;
  usr_table_startup(in);
  in.ErrNumber = 0;
  devices_startup(in);
  screen_editor_start(in);
  sound_startup(in);

  // Step 10.
  TailOptions o = parse_command_tail(in, in.CommandTail);
  in.StartupFileName = std::string(o.program);
  in.MaxRecordLength = o.record_length;
  in.FileBlockCount = static_cast<uint8_t>(o.files + 1);
  in.ComBufferSize = o.com_buffer;
  com_startup(in);
  in.DoublePrecisionMath = o.double_math;

  // Step 11: the memory DOS keeps. Code, then the two serial queues, then the Workspace.
  uint32_t queues = 2u * o.com_buffer;
  // /C:32767 makes 65534 bytes and passes; /C:32768 makes 65536 and is refused.
  if (queues >= 65536) raise_error(Err::OutOfMemory);
  uint32_t queue_paras = (queues + 15) / 16;
  uint32_t ws_paras;
  if (o.has_blocks) {
    if (o.blocks == 0 || o.blocks > largest) raise_error(Err::OutOfMemory);
    ws_paras = o.blocks;
  } else {
    uint32_t used = platform::Dos::kResidentParagraphs + 0x10 + queue_paras;
    ws_paras = largest > used ? largest - used : 0;
    if (ws_paras > kMaxParagraphs) ws_paras = kMaxParagraphs;
  }
  uint32_t ws_bytes = ws_paras * 16;
  // A full 4096 paragraphs would be 65536, one too many for 16 bits; after the rounding to even
  // below, the ceiling is 65534.
  if (ws_bytes > 65535) ws_bytes = 65535;
  // A max of 0 counts as not given. Any other value may only lower the size, never raise it.
  if (o.has_max && o.max != 0) {
    if (o.max > ws_bytes) raise_error(Err::OutOfMemory);
    ws_bytes = o.max;
  }
  in.MemoryCeiling = static_cast<uint16_t>(ws_bytes & ~1u);

  // Step 12: the file blocks and the stack, in the provisional layout.
  uint32_t blocks = uint32_t{in.FileBlockCount} * (fixed::kFileBlockFixedSize + in.MaxRecordLength);
  // The extra byte is the zero kept at ProgramStart - 1, where execution from the first line
  // begins.
  uint32_t program_start = uint32_t{in.ProgramStart} + blocks + 1;
  if (program_start > 0xFFFF) raise_error(Err::OutOfMemory);
  // Must run before ProgramStart moves, as it still marks the start of the file blocks here.
  in.ws.fill(in.ProgramStart, 0, blocks + 1);
  in.ProgramStart = static_cast<uint16_t>(program_start);
  uint32_t t = (provisional_top - 1) & ~1u;
  // Keeps the unsigned subtraction below from wrapping.
  if (t < in.ProgramStart) raise_error(Err::OutOfMemory);
  // An eighth of the provisional room, at most 512 bytes: 2000 bytes of room give 250, 4096 or
  // more give 512.
  uint32_t stack = (t - in.ProgramStart) / 8;
  if (stack > kStackCap) stack = kStackCap;

  // Step 13: the empty program, then the upper boundaries move to the final top.
  in.ws.set_word(in.ProgramStart, 0);
  in.ws.set_byte(in.ProgramStart + 2, 0);
  in.ws.set_byte(in.ProgramStart - 1, 0);
  // Signed, so that a small /M value yields a low or negative limit for the check to refuse
  // instead of wrapping to a high address.
  int32_t top = in.MemoryCeiling;
  int32_t limit = top - static_cast<int32_t>(stack);
  if (limit - 2 < static_cast<int32_t>(in.ProgramStart) + 32) raise_error(Err::OutOfMemory);
  in.StackTop = static_cast<uint16_t>(top);
  in.StackLimit = static_cast<uint16_t>(limit);
  in.ws.set_byte(in.StackLimit - 1, 0);
  in.StringTop = static_cast<uint16_t>(limit - 2);
  in.SimpleVarStart = in.ProgramStart + 2;
  // Needs the boundaries set above; the address passed is the zero byte in front of the program.
  clear_all(in, in.ProgramStart - 1);

  // Step 14.
  new_program(in);
}

void print_banner(Interp& in) {
  console_write(in, "Tarvic 3.20\r");
  console_write(in, "(C) Copyright the tarvic developers 2026\r");
  console_write(in, "Ombrel Personal Computer BASIC Interpreter\r");
  console_write(in, "Free software, written anew (Version 1.1)\r");
  console_write(in, std::to_string(bytes_free(in)));
  console_write(in, " Bytes free");
  console_new_line(in);
}

}  // namespace tarvic
