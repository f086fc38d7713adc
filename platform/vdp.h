// The display processor: 128 KB of its own memory (17-bit addresses) behind four I/O ports,
// 64 registers, status registers, and the block, line and point commands the graphics use.
//
// Ports (the offset within 0x3C0-0x3C3):
//   0x3C0 data: reads or writes display memory at the address counter, which then advances
//         by one (17 bits, wrapping; the carry into bits 14-16 shows in register 14).
//   0x3C1 control, written in pairs: (value, 0x80 + register) writes a register;
//         (address bits 0-7, address bits 8-13 [+ 0x40 to write]) sets the address counter,
//         bits 14-16 coming from register 14. Reading it gives the status register that
//         register 15 selects (and restarts the pair, as the hardware does).
//   0x3C2 palette: not decoded by this stand-in (the picture's colours are the composer's).
//   0x3C3 indirect register data: each byte goes to the register that register 17 names;
//         the number advances after each write unless register 17 has bit 7 set.
//
// Commands (register 46; the low half is the logic code where the command takes one):
//   0xC0 byte fill, 0xD0 byte copy (X and widths in pixels, worked on whole bytes),
//   0x70 line, 0x50 set point, 0x40 read point, 0xA0 stream out (each read of status 7 is the
//   next pixel), 0xB0 stream in (the first pixel is register 44, every later write of
//   register 44 the next), 0x80 logical fill, 0x90 logical copy, 0x00 stop. Other codes do
//   nothing. Every command finishes at once except the two streams, which stay in progress
//   (status 2 bit 0) until their block is done or 0x00 stops them.
//
// Coordinates: registers 32-35 source X, Y; 36-39 destination X, Y; 40-41 width; 42-43
// height; 44 colour; 45 argument (bit 2: leftwards, bit 3: upwards, bit 0: line's long side
// is Y; bit 6: the data port goes to expansion memory, which this machine lacks). X is 9 bits
// within a line, Y 10 bits across the whole memory (a Y past the memory wraps round), widths
// and heights 10 bits taken as they stand (0 does nothing). A pixel outside its line is
// clipped: a write to it is dropped, a read gives 0, and the command's counts go on.
//
// Pixel formats follow the mode bits of register 0 (bits 1-3):
//   0x06: 4 bits a pixel, 128-byte lines, 256 wide    0x08: 2 bits, 128-byte lines, 512 wide
//   0x0A: 4 bits a pixel, 256-byte lines, 512 wide    0x0E: 8 bits, 256-byte lines, 256 wide
// and any other value works as 0x0E. In a byte the leftmost pixel is in the high bits.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/port_bus.h"

namespace tarvic::platform {

namespace vdp {
inline constexpr uint16_t kData = 0x3C0;
inline constexpr uint16_t kControl = 0x3C1;
inline constexpr uint16_t kPalette = 0x3C2;
inline constexpr uint16_t kIndirect = 0x3C3;

// Register numbers.
inline constexpr uint8_t kRegMode0 = 0;         // mode bits 1-3 pick the pixel format
inline constexpr uint8_t kRegPage = 2;          // shown page: (page x 32) + 0x1F
inline constexpr uint8_t kRegBackdrop = 7;      // border colour
inline constexpr uint8_t kRegMode9 = 9;         // bit 7: 212 lines (else 192); bit 1: 50 Hz
inline constexpr uint8_t kRegAddressHigh = 14;  // address bits 14-16
inline constexpr uint8_t kRegStatusSelect = 15;
inline constexpr uint8_t kRegIndirect = 17;  // + 0x80: no advance
inline constexpr uint8_t kRegSourceX = 32;   // 32-35: source X (9 bits), Y (10 bits)
inline constexpr uint8_t kRegDestX = 36;     // 36-39: destination X, Y
inline constexpr uint8_t kRegWidth = 40;     // 40-41
inline constexpr uint8_t kRegHeight = 42;    // 42-43
inline constexpr uint8_t kRegColour = 44;
inline constexpr uint8_t kRegArgument = 45;
inline constexpr uint8_t kRegCommand = 46;

// Argument bits.
inline constexpr uint8_t kArgMajorY = 0x01;
inline constexpr uint8_t kArgLeft = 0x04;
inline constexpr uint8_t kArgUp = 0x08;
inline constexpr uint8_t kArgExpansion = 0x40;

// Command codes (the high half of register 46).
inline constexpr uint8_t kCmdStop = 0x00;
inline constexpr uint8_t kCmdReadPoint = 0x40;
inline constexpr uint8_t kCmdSetPoint = 0x50;
inline constexpr uint8_t kCmdLine = 0x70;
inline constexpr uint8_t kCmdLogicalFill = 0x80;
inline constexpr uint8_t kCmdLogicalCopy = 0x90;
inline constexpr uint8_t kCmdStreamOut = 0xA0;
inline constexpr uint8_t kCmdStreamIn = 0xB0;
inline constexpr uint8_t kCmdByteFill = 0xC0;
inline constexpr uint8_t kCmdByteCopy = 0xD0;

// Logic codes (the low half); 8-12 are the same but leave the pixel alone where the source
// is colour 0.
inline constexpr uint8_t kLogicPset = 0, kLogicAnd = 1, kLogicOr = 2, kLogicXor = 3,
                         kLogicPreset = 4, kLogicTransparent = 8;

// Status register 2.
inline constexpr uint8_t kStatusCommand = 0x01;   // a command is in progress
inline constexpr uint8_t kStatusTransfer = 0x80;  // a stream pixel may be moved (always)
}  // namespace vdp

struct VdpPixelFormat {
  int bits;        // per pixel: 2, 4 or 8
  int line_bytes;  // 128 or 256
  int width;       // pixels a line: 256 or 512
};

class Vdp : public PortDevice {
 public:
  static constexpr uint32_t kMemorySize = 0x20000;
  static constexpr int kRegisters = 64;
  static constexpr int kStatusRegisters = 10;
  using MemoryBytes = std::array<uint8_t, kMemorySize>;
  using RegisterBytes = std::array<uint8_t, kRegisters>;

  Vdp() { power_on(); }
  // Everything zero, nothing in progress: the state a machine starts in.
  void power_on();

  // The stand-in's port side (0x3C0-0x3C3).
  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  // The composer's and the state file's side: looks that change nothing.
  const MemoryBytes& memory() const { return memory_; }
  MemoryBytes& memory() { return memory_; }
  uint8_t reg(int n) const { return regs_[n & (kRegisters - 1)]; }
  const RegisterBytes& registers() const { return regs_; }
  uint8_t status(int n) const;
  uint32_t address() const { return address_; }
  VdpPixelFormat format() const { return format_; }
  // Where the shown page starts in memory (register 2), and how many lines it shows.
  uint32_t shown_page_address() const;
  int shown_lines() const { return (regs_[vdp::kRegMode9] & 0x80) ? 212 : 192; }
  bool busy() const { return stream_ != Stream::None; }

  // Puts back saved registers and address counter (the state file); no command runs.
  void restore(const RegisterBytes& regs, uint32_t address);

 private:
  enum class Stream { None, Out, In };
  // Walks a block of width x height from a start point in the argument's directions.
  struct Walk {
    int x0 = 0, x = 0, y = 0, dx = 1, dy = 1, width = 0, height = 0, column = 0, row = 0;
    bool empty() const { return width == 0 || height == 0; }
    // The next point; false when the block is done.
    bool step();
  };

  void write_control(uint8_t value);
  void write_register(uint8_t n, uint8_t value);
  void write_indirect(uint8_t value);
  uint8_t read_data();
  void write_data(uint8_t value);
  uint8_t read_status();
  void advance_address();

  struct RowSpan {
    int first, count;
  };
  static RowSpan row_span(const Walk& w, int line_bytes);
  static VdpPixelFormat format_of(uint8_t mode0);

  void start_command(uint8_t code);
  uint16_t coordinate(uint8_t low_reg, uint16_t mask) const;
  Walk walk_from(uint8_t x_reg, bool bytes) const;
  void line();
  void byte_fill();
  void byte_copy();
  void logical_fill(uint8_t logic);
  void logical_copy(uint8_t logic);
  void stream_in_pixel(uint8_t colour);
  void stream_out_next();

  // Pixels and bytes by coordinates; outside the line a read gives 0 and a write is dropped.
  uint8_t pixel(int x, int y) const;
  void set_pixel(int x, int y, uint8_t colour, uint8_t logic);
  uint32_t line_address(int y) const;

  MemoryBytes memory_;  // power_on fills it
  RegisterBytes regs_{};
  std::array<uint8_t, kStatusRegisters> status_{};
  uint32_t address_ = 0;
  uint8_t latch_ = 0;
  bool latched_ = false;  // the first byte of a control pair has come
  Stream stream_ = Stream::None;
  uint8_t stream_logic_ = 0;
  Walk walk_;
  VdpPixelFormat format_{};  // register 0's, kept at hand for every pixel
};

}  // namespace tarvic::platform
