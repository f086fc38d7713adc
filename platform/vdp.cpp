// The display processor: the port protocol, the registers and the commands (see vdp.h for
// the register map and the pixel formats).
#include "platform/vdp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tarvic::platform {

using namespace vdp;

namespace {

constexpr uint32_t kAddressMask = Vdp::kMemorySize - 1;

// Pixel formats by the mode bits of register 0 (bits 1-3); a value not listed works as 0x0E.
struct FormatRow {
  uint8_t mode_bits;
  VdpPixelFormat format;
};
constexpr FormatRow kFormats[] = {
    {0x06, {4, 128, 256}},
    {0x08, {2, 128, 512}},
    {0x0A, {4, 256, 512}},
    {0x0E, {8, 256, 256}},
};
constexpr VdpPixelFormat kDefaultFormat = {8, 256, 256};

// The result of a logic code on a destination pixel; nullopt-like -1 leaves it as it is.
int combine(uint8_t logic, uint8_t dst, uint8_t src, uint8_t mask) {
  if ((logic & kLogicTransparent) && src == 0) return -1;
  switch (logic & 7) {
    case kLogicPset:
      return src;
    case kLogicAnd:
      return dst & src;
    case kLogicOr:
      return dst | src;
    case kLogicXor:
      return dst ^ src;
    case kLogicPreset:
      return ~src & mask;  // the inverted source
    default:
      return -1;  // codes 5-7 are not logic operations: no change
  }
}

}  // namespace

void Vdp::power_on() {
  memory_.fill(0);
  regs_.fill(0);
  status_.fill(0);
  address_ = 0;
  latched_ = false;
  stream_ = Stream::None;
  format_ = format_of(0);
}

uint8_t Vdp::in(uint16_t port) {
  switch (port & 3) {
    case 0:
      return read_data();  // display memory at the address counter, which advances
    case 1:
      return read_status();  // the status register that register 15 picks
    default:
      return PortBus::kOpenBus;  // palette and indirect ports are write-only
  }
}

void Vdp::out(uint16_t port, uint8_t value) {
  switch (port & 3) {
    case 0:
      write_data(value);
      break;
    case 1:
      write_control(value);
      break;
    case 3:
      write_indirect(value);
      break;
    default:
      break;  // 0x3C2, the palette port: the composer owns the colours
  }
}

// 0x3C1 takes pairs: the second byte says what the first was for.
void Vdp::write_control(uint8_t value) {
  if (!latched_) {
    latch_ = value;
    latched_ = true;
    return;
  }
  latched_ = false;
  if (value & 0x80) {
    write_register(value & 0x3F, latch_);  // (value, 0x80 + register)
  } else {
    // (bits 0-7, bits 8-13 + 0x40 for a write); bits 14-16 are register 14's. Reading and
    // writing share the counter, so the write flag needs no state here.
    address_ =
        (uint32_t{regs_[kRegAddressHigh] & 7u} << 14) | (uint32_t{value & 0x3Fu} << 8) | latch_;
  }
}

void Vdp::write_register(uint8_t n, uint8_t value) {
  regs_[n] = value;
  if (n == kRegMode0) {
    format_ = format_of(value);
  } else if (n == kRegCommand) {
    start_command(value);
  } else if (n == kRegColour && stream_ == Stream::In) {
    stream_in_pixel(value);  // a streaming write: the next pixel of the block
  }
}

// 0x3C3: the register that register 17 names; register 17 itself cannot be reached this way.
void Vdp::write_indirect(uint8_t value) {
  uint8_t target = regs_[kRegIndirect] & 0x3F;
  if (target != kRegIndirect) write_register(target, value);
  if (!(regs_[kRegIndirect] & 0x80)) {
    regs_[kRegIndirect] = static_cast<uint8_t>((target + 1) & 0x3F);
  }
}

uint8_t Vdp::read_data() {
  latched_ = false;
  // With the expansion bit set the data port goes to expansion memory, which is not fitted.
  uint8_t v = (regs_[kRegArgument] & kArgExpansion) ? PortBus::kOpenBus : memory_[address_];
  advance_address();
  return v;
}

void Vdp::write_data(uint8_t value) {
  latched_ = false;
  if (!(regs_[kRegArgument] & kArgExpansion)) memory_[address_] = value;
  advance_address();
}

// The counter is 17 bits; its carry out of bit 13 shows in register 14, as on the chip.
void Vdp::advance_address() {
  address_ = (address_ + 1) & kAddressMask;
  if ((address_ & 0x3FFF) == 0) regs_[kRegAddressHigh] = static_cast<uint8_t>(address_ >> 14);
}

uint8_t Vdp::status(int n) const {
  if (n == 2) return (busy() ? kStatusCommand : 0) | kStatusTransfer;
  return (n >= 0 && n < kStatusRegisters) ? status_[n] : 0;
}

// Reading status 7 during a stream out takes its pixel and fetches the next.
uint8_t Vdp::read_status() {
  latched_ = false;
  int n = regs_[kRegStatusSelect] & 0x0F;
  if (n == 7 && stream_ == Stream::Out) {
    uint8_t v = status_[7];
    stream_out_next();
    return v;
  }
  return status(n);
}

VdpPixelFormat Vdp::format_of(uint8_t mode0) {
  uint8_t bits = mode0 & 0x0E;
  for (const FormatRow& row : kFormats) {
    if (row.mode_bits == bits) return row.format;
  }
  return kDefaultFormat;
}

// Register 2 holds (page x 32) + 0x1F: bits 5-6 pick a 32 KB page in the 128-byte-line
// format, bit 5 a 64 KB page in the others.
uint32_t Vdp::shown_page_address() const {
  uint32_t page_bits = (regs_[kRegPage] >> 5) & 3;
  return format().line_bytes == 128 ? page_bits << 15 : (page_bits & 1) << 16;
}

void Vdp::restore(const RegisterBytes& regs, uint32_t address) {
  regs_ = regs;
  format_ = format_of(regs_[kRegMode0]);
  address_ = address & kAddressMask;
  latched_ = false;
  stream_ = Stream::None;
}

// ---- commands ----

uint16_t Vdp::coordinate(uint8_t low_reg, uint16_t mask) const {
  return static_cast<uint16_t>((regs_[low_reg] | regs_[low_reg + 1] << 8) & mask);
}

// A block walk from the X/Y pair at x_reg, of the width and height registers, in the
// argument's directions. With `bytes` X and width are converted from pixels to bytes.
Vdp::Walk Vdp::walk_from(uint8_t x_reg, bool bytes) const {
  Walk w;
  int per_byte = bytes ? 8 / format().bits : 1;
  w.x0 = w.x = coordinate(x_reg, 0x1FF) / per_byte;
  w.y = coordinate(x_reg + 2, 0x3FF);
  w.width = coordinate(kRegWidth, 0x3FF) / per_byte;
  w.height = coordinate(kRegHeight, 0x3FF);
  uint8_t arg = regs_[kRegArgument];
  w.dx = (arg & kArgLeft) ? -1 : 1;
  w.dy = (arg & kArgUp) ? -1 : 1;
  return w;
}

bool Vdp::Walk::step() {
  x += dx;
  if (++column < width) return true;
  column = 0;
  x = x0;
  y += dy;
  return ++row < height;
}

void Vdp::start_command(uint8_t code) {
  stream_ = Stream::None;  // a new command ends a stream in progress
  uint8_t logic = code & 0x0F;
  switch (code & 0xF0) {
    case kCmdStop:
      break;
    case kCmdReadPoint:
      status_[7] = pixel(coordinate(kRegSourceX, 0x1FF), coordinate(kRegSourceX + 2, 0x3FF));
      break;
    case kCmdSetPoint:
      set_pixel(coordinate(kRegDestX, 0x1FF), coordinate(kRegDestX + 2, 0x3FF), regs_[kRegColour],
                logic);
      break;
    case kCmdLine:
      line();
      break;
    case kCmdLogicalFill:
      logical_fill(logic);
      break;
    case kCmdLogicalCopy:
      logical_copy(logic);
      break;
    case kCmdStreamOut:
      walk_ = walk_from(kRegSourceX, false);
      if (walk_.empty()) break;
      stream_ = Stream::Out;
      status_[7] = pixel(walk_.x, walk_.y);
      break;
    case kCmdStreamIn:
      walk_ = walk_from(kRegDestX, false);
      if (walk_.empty()) break;
      stream_ = Stream::In;
      stream_logic_ = logic;
      stream_in_pixel(regs_[kRegColour]);  // the first pixel is already in register 44
      break;
    case kCmdByteFill:
      byte_fill();
      break;
    case kCmdByteCopy:
      byte_copy();
      break;
    default:
      break;  // not fitted on this stand-in: finishes at once, doing nothing
  }
}

// From the destination, width + 1 points along the long side (X, or Y with argument bit 0)
// and height steps along the short side, spread evenly.
void Vdp::line() {
  int x = coordinate(kRegDestX, 0x1FF), y = coordinate(kRegDestX + 2, 0x3FF);
  int major = coordinate(kRegWidth, 0x3FF), minor = coordinate(kRegHeight, 0x3FF);
  uint8_t arg = regs_[kRegArgument];
  int dx = (arg & kArgLeft) ? -1 : 1, dy = (arg & kArgUp) ? -1 : 1;
  bool major_y = arg & kArgMajorY;
  int& along = major_y ? y : x;
  int& across = major_y ? x : y;
  int along_step = major_y ? dy : dx, across_step = major_y ? dx : dy;
  uint8_t colour = regs_[kRegColour], logic = regs_[kRegCommand] & 0x0F;
  int err = 0;
  for (int i = 0;; ++i) {
    set_pixel(x, y, colour, logic);
    if (i == major) break;
    along += along_step;
    err += minor;
    if (2 * err >= major) {
      err -= major;
      across += across_step;
    }
  }
}

// The steps of one row of a byte command that fall inside the line: positions
// x0 + i * dx for i in [first, first + count), all within 0..line_bytes - 1.
Vdp::RowSpan Vdp::row_span(const Walk& w, int line_bytes) {
  int lo = w.dx > 0 ? std::max(0, -w.x0) : std::max(0, w.x0 - (line_bytes - 1));
  int hi = w.dx > 0 ? std::min(w.width - 1, line_bytes - 1 - w.x0) : std::min(w.width - 1, w.x0);
  return {lo, std::max(0, hi - lo + 1)};
}

// Row by row: each row's bytes in the line are one run of memory.
void Vdp::byte_fill() {
  Walk w = walk_from(kRegDestX, true);
  if (w.empty()) return;
  int line_bytes = format().line_bytes;
  RowSpan span = row_span(w, line_bytes);
  if (span.count == 0) return;
  int left = w.dx > 0 ? w.x0 + span.first : w.x0 - (span.first + span.count - 1);
  for (int r = 0; r < w.height; ++r) {
    uint8_t* at = &memory_[line_address(w.y + r * w.dy) + static_cast<uint32_t>(left)];
    std::memset(at, regs_[kRegColour], static_cast<size_t>(span.count));
  }
}

// Source and destination walk in the same directions: upwards or leftwards copies start at
// the block's far end, so an overlapping move reads each byte before it is overwritten. Each
// row is copied in the walk's order (a copy against its direction repeats bytes, as it would
// byte by byte).
void Vdp::byte_copy() {
  Walk src = walk_from(kRegSourceX, true), dst = walk_from(kRegDestX, true);
  if (dst.empty()) return;
  int line_bytes = format().line_bytes;
  RowSpan s = row_span(src, line_bytes), d = row_span(dst, line_bytes);
  int first = std::max(s.first, d.first);
  int count = std::min(s.first + s.count, d.first + d.count) - first;
  if (count <= 0) return;
  int step = dst.dx;
  for (int r = 0; r < dst.height; ++r) {
    uint8_t* from = &memory_[line_address(src.y + r * src.dy)];
    uint8_t* to = &memory_[line_address(dst.y + r * dst.dy)];
    int sx = src.x0 + first * step, dx = dst.x0 + first * step;
    uint8_t* a = from + sx;
    uint8_t* b = to + dx;
    // Runs apart, or walking rightwards to a lower address or leftwards to a higher one, never
    // read a byte this row has written: a plain move gives the same bytes.
    bool apart = std::abs(b - a) >= count;
    if (apart || (step > 0) == (b <= a)) {
      std::memmove(step > 0 ? b : b - (count - 1), step > 0 ? a : a - (count - 1),
                   static_cast<size_t>(count));
    } else {
      for (int i = 0; i < count; ++i) b[i * step] = a[i * step];
    }
  }
}

void Vdp::logical_fill(uint8_t logic) {
  Walk w = walk_from(kRegDestX, false);
  if (w.empty()) return;
  do set_pixel(w.x, w.y, regs_[kRegColour], logic);
  while (w.step());
}

void Vdp::logical_copy(uint8_t logic) {
  Walk src = walk_from(kRegSourceX, false), dst = walk_from(kRegDestX, false);
  if (dst.empty()) return;
  do {
    set_pixel(dst.x, dst.y, pixel(src.x, src.y), logic);
    src.step();
  } while (dst.step());
}

void Vdp::stream_in_pixel(uint8_t colour) {
  set_pixel(walk_.x, walk_.y, colour, stream_logic_);
  if (!walk_.step()) stream_ = Stream::None;
}

void Vdp::stream_out_next() {
  if (!walk_.step()) {
    stream_ = Stream::None;
    return;
  }
  status_[7] = pixel(walk_.x, walk_.y);
}

// ---- pixels ----

uint32_t Vdp::line_address(int y) const {
  return (static_cast<uint32_t>(y & 0x3FF) * static_cast<uint32_t>(format().line_bytes)) &
         kAddressMask;
}

uint8_t Vdp::pixel(int x, int y) const {
  VdpPixelFormat f = format();
  if (x < 0 || x >= f.width) return 0;
  uint32_t at = (line_address(y) + static_cast<uint32_t>(x * f.bits / 8)) & kAddressMask;
  int per_byte = 8 / f.bits;
  int shift = (per_byte - 1 - x % per_byte) * f.bits;  // the leftmost pixel in the high bits
  return static_cast<uint8_t>((memory_[at] >> shift) & ((1 << f.bits) - 1));
}

void Vdp::set_pixel(int x, int y, uint8_t colour, uint8_t logic) {
  VdpPixelFormat f = format();
  if (x < 0 || x >= f.width) return;
  uint8_t mask = static_cast<uint8_t>((1 << f.bits) - 1);
  uint32_t at = (line_address(y) + static_cast<uint32_t>(x * f.bits / 8)) & kAddressMask;
  int per_byte = 8 / f.bits;
  int shift = (per_byte - 1 - x % per_byte) * f.bits;
  uint8_t dst = static_cast<uint8_t>((memory_[at] >> shift) & mask);
  int v = combine(logic, dst, colour & mask, mask);
  if (v < 0) return;
  memory_[at] = static_cast<uint8_t>((memory_[at] & ~(mask << shift)) | ((v & mask) << shift));
}

}  // namespace tarvic::platform
