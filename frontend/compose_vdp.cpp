// The display processor's pictures. Registers read: R0 the mode (0x06 256 wide at 4 bits,
// 128-byte lines; 0x0A 512 wide at 4 bits, 256-byte lines; 0x0E 256 wide at 8 bits), R1 bit
// 6 display on, R2 the shown page (bits 5-6 page), R7 the backdrop, R8 bit 5 (clear: pixel
// value 0 shows the backdrop), R9 bit 7 (212 lines, else 192). Any other mode shows the
// backdrop alone.
#include <algorithm>

#include "frontend/compose.h"

namespace tarvic::frontend {

namespace {

constexpr uint32_t kVramMask = 0x1FFFF;  // 17-bit addresses

enum class Kind { None, Nibbles256, Nibbles512, Bytes256 };

Kind kind_of(uint8_t r0) {
  switch (r0 & 0x0E) {
    case 0x06:
      return Kind::Nibbles256;
    case 0x0A:
      return Kind::Nibbles512;
    case 0x0E:
      return Kind::Bytes256;
    default:
      return Kind::None;
  }
}

}  // namespace

void compose_vdp(const VdpSignals& s, Picture& out) {
  const Kind kind = kind_of(s.reg(0));
  const bool bytes = kind == Kind::Bytes256;
  const int width = kind == Kind::Nibbles512 ? 512 : 256;
  const int height = (s.reg(9) & 0x80) ? 212 : 192;
  const uint32_t line_bytes = kind == Kind::Nibbles256 ? 128 : 256;
  out.resize(width, height);
  const uint8_t backdrop = s.reg(7);
  out.border = bytes ? kGggrrrbbColours[backdrop] : kCgaColours[backdrop & 0x0F];
  if (kind == Kind::None || !(s.reg(1) & 0x40) || !s.memory) {
    std::fill(out.pixels.begin(), out.pixels.end(), out.border);
    return;
  }
  const bool zero_is_backdrop = !(s.reg(8) & 0x20);
  const uint32_t base = ((s.reg(2) >> 5) & 3) * line_bytes * 256;
  if (bytes) {
    std::array<Rgb, 256> colours = kGggrrrbbColours;
    if (zero_is_backdrop) colours[0] = out.border;
    for (int y = 0; y < height; ++y) {
      const uint32_t at = (base + y * line_bytes) & kVramMask;
      const uint8_t* line = s.memory + at;
      Rgb* px = out.row(y);
      for (int x = 0; x < width; ++x) px[x] = colours[line[x]];
    }
    return;
  }
  // Two pixels a byte, the left one in the high half.
  std::array<Rgb, 16> colours;
  std::copy(kCgaColours.begin(), kCgaColours.end(), colours.begin());
  if (zero_is_backdrop) colours[0] = out.border;
  for (int y = 0; y < height; ++y) {
    const uint32_t at = (base + y * line_bytes) & kVramMask;
    const uint8_t* line = s.memory + at;
    Rgb* px = out.row(y);
    for (int b = 0; b < width / 2; ++b) {
      px[2 * b] = colours[line[b] >> 4];
      px[2 * b + 1] = colours[line[b] & 0x0F];
    }
  }
}

}  // namespace tarvic::frontend
