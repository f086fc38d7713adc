// The CGA-style adapter: register decoding and the frame clock (see cga_adapter.h).
#include "platform/cga_adapter.h"

namespace tarvic::platform {

using namespace cga;

namespace {
// At power-on the BIOS leaves the 80-column colour text mode set up.
constexpr std::array<uint8_t, CgaAdapter::kCrtcRegisters> kPowerOnCrtc = {
    0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02,
    0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kPowerOnModeControl = 0x29;
constexpr uint8_t kPowerOnColourSelect = 0x30;
}  // namespace

CgaAdapter::CgaAdapter(const Memory& memory, const Clock& clock)
    : memory_(memory),
      clock_(clock),
      crtc_(kPowerOnCrtc),
      mode_control_(kPowerOnModeControl),
      colour_select_(kPowerOnColourSelect) {}

// Ports by their low four bits, the same at 0x3Bx and 0x3Dx: 4 and 6 CRTC index, 5 and 7
// CRTC data, 8 mode control, 9 colour select, A status. Only the status and CRTC registers
// 14-17 (cursor and light pen) can be read; the rest are write-only and read as an open bus.
uint8_t CgaAdapter::in(uint16_t port) {
  switch (port & 0x0F) {
    case 0x5:
    case 0x7:
      return index_ >= 14 && index_ < kCrtcRegisters ? crtc_[index_] : 0x00;
    case 0xA:
      return read_status();
    default:
      return PortBus::kOpenBus;
  }
}

void CgaAdapter::out(uint16_t port, uint8_t value) {
  switch (port & 0x0F) {
    case 0x4:
    case 0x6:
      index_ = value & 0x1F;
      break;
    case 0x5:
    case 0x7:
      if (index_ < 16) crtc_[index_] = value;  // 16 and 17 are the light pen's, read-only
      break;
    case 0x8:
      mode_control_ = value;
      break;
    case 0x9:
      colour_select_ = value;
      break;
    default:
      break;
  }
}

uint8_t CgaAdapter::status_at(int line, int quarter) {
  uint8_t s = 0;
  if (line >= kShownLines || quarter == 3) s |= kStatusNotShowing;
  if (line >= kRetraceFirstLine && line < kRetraceFirstLine + kRetraceLines) {
    s |= kStatusVerticalRetrace;
  }
  return s;
}

uint8_t CgaAdapter::read_status() {
  if (clock_.is_virtual()) {
    int r = static_cast<int>(status_reads_++ % kReadsPerFrame);
    return status_at(r / kReadsPerLine, r % kReadsPerLine);
  }
  using namespace std::chrono;
  constexpr int64_t kFrameNs = 1'000'000'000 / kFramesPerSecond;
  int64_t ns = duration_cast<nanoseconds>(steady_clock::now() - start_).count();
  int64_t quarter_lines = (ns % kFrameNs) * kLines * 4 / kFrameNs;
  return status_at(static_cast<int>(quarter_lines / 4), static_cast<int>(quarter_lines % 4));
}

}  // namespace tarvic::platform
