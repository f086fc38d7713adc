// The CGA-style adapter: the CRTC (index and data ports at 0x3D4/0x3D5, and at 0x3B4/0x3B5 on
// a monochrome set-up), the mode-control and colour-select registers, and the status port
// whose retrace bits follow a 60 Hz frame clock. Its display memory is the 16 KB at B800:0000
// of the machine's memory, which the BIOS and the machine layer write and the composer reads.
//
// The frame: 262 lines, 200 of them shown; vertical retrace (status bit 3) over lines
// 224-239; status bit 0 is set while nothing is being shown (the last quarter of every line,
// and every line from 200 on). On the host clock the frame runs on real time. On the virtual
// clock it runs on status reads instead, four reads a line (1048 a frame), so a program that
// counts reads between retraces always counts the same: the start-up frame-rate check sees
// (262 - 16) x 4 = 984 reads without retrace, below its 50 Hz threshold of 0x700, and so
// finds the 60 Hz display this adapter is. (On the host clock a fast host makes many more
// reads a frame, and the check finds 50 Hz; that only sets a register bit nothing shows.)
#pragma once
#include <array>
#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/port_bus.h"

namespace tarvic::platform {

namespace cga {
inline constexpr uint16_t kCrtcIndex = 0x3D4;
inline constexpr uint16_t kCrtcData = 0x3D5;
inline constexpr uint16_t kModeControl = 0x3D8;
inline constexpr uint16_t kColourSelect = 0x3D9;
inline constexpr uint16_t kStatus = 0x3DA;
inline constexpr uint16_t kMonoCrtcIndex = 0x3B4;  // the same registers, monochrome addresses
inline constexpr uint16_t kMonoStatus = 0x3BA;

inline constexpr uint8_t kStatusNotShowing = 0x01;  // retrace of either kind
inline constexpr uint8_t kStatusVerticalRetrace = 0x08;

inline constexpr int kLines = 262;
inline constexpr int kShownLines = 200;
inline constexpr int kRetraceFirstLine = 224;
inline constexpr int kRetraceLines = 16;
inline constexpr int kReadsPerLine = 4;  // on the virtual clock
inline constexpr int kReadsPerFrame = kLines * kReadsPerLine;
inline constexpr int kFramesPerSecond = 60;
}  // namespace cga

class CgaAdapter : public PortDevice {
 public:
  static constexpr int kCrtcRegisters = 18;
  static constexpr uint32_t kMemoryBytes = 0x4000;

  CgaAdapter(const Memory& memory, const Clock& clock);

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

  // The composer's side: looks that change nothing.
  uint8_t crtc(int n) const { return (n >= 0 && n < kCrtcRegisters) ? crtc_[n] : 0; }
  uint8_t mode_control() const { return mode_control_; }
  uint8_t colour_select() const { return colour_select_; }
  uint16_t start_address() const { return static_cast<uint16_t>(crtc_[12] << 8 | crtc_[13]); }
  uint16_t cursor_address() const { return static_cast<uint16_t>(crtc_[14] << 8 | crtc_[15]); }
  uint8_t display_byte(uint16_t offset) const {
    return memory_.byte(Memory::linear(0xB800, offset % kMemoryBytes));
  }

 private:
  uint8_t read_status();
  // Status bits for a line of the frame and the fraction (0-3 quarters) of it.
  static uint8_t status_at(int line, int quarter);

  const Memory& memory_;
  const Clock& clock_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  uint64_t status_reads_ = 0;
  std::array<uint8_t, kCrtcRegisters> crtc_{};
  uint8_t index_ = 0;
  uint8_t mode_control_ = 0;
  uint8_t colour_select_ = 0;
};

}  // namespace tarvic::platform
