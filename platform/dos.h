// The DOS services the interpreter calls, on the host. Each returns what DOS would: a value, or
// a failure with a DOS error code, never an interpreter error.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/host_console.h"
#include "platform/memory.h"

namespace tarvic::platform {

// Device-information word bits (function 44h, subfunction 0).
inline constexpr uint16_t kDevIsDevice = 0x0080;
inline constexpr uint16_t kDevConsoleIn = 0x0001;
inline constexpr uint16_t kDevConsoleOut = 0x0002;

class Dos {
 public:
  // The stand-in answers as DOS 3.30 on a 640 KB machine.
  static constexpr uint8_t kMajor = 3, kMinor = 30;
  static constexpr uint16_t kPspSegment = 0x0800;      // the interpreter's program segment
  static constexpr uint16_t kTopOfMemory = 0xA000;     // 640 KB in paragraphs
  static constexpr uint16_t kResidentParagraphs = 0x0400;  // the interpreter's code, 16 KB

  Dos(Memory& mem, HostConsole& console) : mem_(mem), console_(console) {}

  // 30h
  void version(uint8_t& major, uint8_t& minor) const { major = kMajor; minor = kMinor; }
  // 37h
  uint8_t switch_char() const { return '/'; }
  // 38h: the first character of the currency symbol.
  uint8_t currency_symbol() const { return '$'; }
  // 4Ah: the largest block the interpreter's memory block can grow to, in paragraphs.
  uint16_t largest_block() const { return kTopOfMemory - kPspSegment; }
  // 4Ah: resize; false (error 8, insufficient memory) when the size does not fit.
  bool resize_block(uint16_t paragraphs) {
    if (paragraphs > largest_block()) return false;
    block_paragraphs_ = paragraphs;
    return true;
  }
  uint16_t block_paragraphs() const { return block_paragraphs_; }
  // 44h/00h: device information of a handle; false for an unknown handle.
  bool device_info(uint16_t handle, uint16_t& info) const;
  // 09h: a "$"-terminated string to standard output.
  void write_dollar_string(std::string_view text);
  // 3Fh/40h on the console handles 0 and 1.
  bool read_console_byte(uint8_t& b) { return console_.read_byte(b); }
  void write_console(const uint8_t* p, size_t n) { console_.write(p, n); }
  void flush_console() { console_.flush(); }

  Memory& memory() { return mem_; }
  HostConsole& console() { return console_; }

 private:
  Memory& mem_;
  HostConsole& console_;
  uint16_t block_paragraphs_ = kTopOfMemory - kPspSegment;
};

}  // namespace tarvic::platform
