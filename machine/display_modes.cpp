// The mode sets and the life of the display: the adapter's own CGA/MDA mode set, the display
// processor's register tables, the mode change, the display select, start-up (frame-rate and
// spooler checks) and the end of the program.
#include <algorithm>

#include "machine/display.h"
#include "machine/machine_layer.h"
#include "machine/vdp_io.h"
#include "platform/video.h"

namespace tarvic::machine {

namespace bda = platform::bda;

namespace {

// The adapter's modes 0-7: display-memory length, columns, mode-control register value.
struct CgaMode {
  uint16_t length;
  uint8_t columns, mode_control;
};
constexpr std::array<CgaMode, 8> kCgaModes{{{0x0800, 40, 0x2C},
                                            {0x0800, 40, 0x28},
                                            {0x1000, 80, 0x2D},
                                            {0x1000, 80, 0x29},
                                            {0x4000, 40, 0x2A},
                                            {0x4000, 40, 0x2E},
                                            {0x4000, 80, 0x1E},
                                            {0x4000, 80, 0x29}}};

using Crtc = std::array<uint8_t, 16>;
constexpr Crtc kCrtc40{0x38, 0x28, 0x20, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                       0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr Crtc kCrtc80{0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                       0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr Crtc kCrtcGraphics{0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70,
                             0x02, 0x01, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr Crtc kCrtcMono{0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                         0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};

// The display processor's tables: R0 picks the mode; 8 bits a pixel has no R18.
constexpr ModeTable kTable256x4{20,   0,    0x06, 0x80, 0x43, 0x81, 0x0B, 0x88, 0x80, 0x89, 0x1F,
                                0x82, 0xFF, 0x85, 0x00, 0x8B, 0x0E, 0x86, 0x00, 0x87, 0xBD, 0x92};
constexpr ModeTable kTable512x4{20,   0,    0x0A, 0x80, 0x43, 0x81, 0x0B, 0x88, 0x80, 0x89, 0x1F,
                                0x82, 0xFF, 0x85, 0x00, 0x8B, 0x0E, 0x86, 0x00, 0x87, 0xBD, 0x92};
constexpr ModeTable kTable256x8{18,   0,    0x0E, 0x80, 0x43, 0x81, 0x0B, 0x88, 0x80, 0x89, 0x1F,
                                0x82, 0xFF, 0x85, 0x00, 0x8B, 0x0E, 0x86, 0x00, 0x87, 0,    0};
constexpr uint8_t kR9Fast = 0x80, kR9Slow = 0x82;
// Reads of the status port between two retraces from which the display runs at the slower
// frame rate.
constexpr uint32_t kSlowFrameReads = 0x700;
// Bounds the waits for a retrace that never comes (no adapter on the bus); a real frame on the
// host clock takes far fewer reads.
constexpr uint32_t kRetraceWaitReads = 0x400000;

constexpr uint16_t kEquipmentMono = 0x30;
constexpr uint8_t kSpoolerAddress = 0x18;

bool monochrome_equipment(const platform::Memory& mem) {
  return (mem.word(bda::kEquipment) & kEquipmentMono) == kEquipmentMono;
}

void cga_mode_set(MachineLayer& m, uint8_t mode) {
  auto& mem = m.hw.memory;
  auto& bus = m.hw.ports;
  bool mono = monochrome_equipment(mem);
  if (mono) mode = 7;
  uint16_t crtc = mono ? 0x3B4 : 0x3D4;
  mem.set_byte(bda::kVideoMode, mode);
  mem.set_word(bda::kCrtcPort, crtc);
  bus.out8(static_cast<uint16_t>(crtc + 4), mono ? 1 : 0);  // picture off while loading
  const Crtc& params = crtc_params(mode);
  for (uint8_t r = 0; r < 16; ++r) {
    bus.out8(crtc, r);
    bus.out8(static_cast<uint16_t>(crtc + 1), params[r]);
  }
  mem.set_word(bda::kPageOffset, 0);
  mem.set_byte(bda::kActivePage, 0);
  const CgaMode& c = kCgaModes[mode];
  bus.out8(static_cast<uint16_t>(crtc + 4), c.mode_control);
  mem.set_byte(bda::kModeControl, c.mode_control);
  mem.set_word(bda::kColumns, c.columns);
  mem.set_word(bda::kPageLength, c.length);
  uint8_t select = mode == 6 ? 0x3F : 0x30;
  bus.out8(static_cast<uint16_t>(crtc + 5), select);
  mem.set_byte(bda::kPalette, select);
  for (uint32_t i = 0; i < 16; ++i) mem.set_byte(bda::kCursorPos + i, 0);
  m.display.video_mode = mode;
}

// Waits (boundedly) for the retrace bit to become `set`; the reads it took, or the bound.
uint32_t wait_retrace(platform::PortBus& bus, bool set) {
  uint32_t n = 0;
  while (n < kRetraceWaitReads && ((bus.in8(kCgaStatus) & kRetrace) != 0) != set) ++n;
  return n;
}

bool slow_frame_rate(platform::PortBus& bus) {
  wait_retrace(bus, true);
  wait_retrace(bus, false);
  return wait_retrace(bus, true) >= kSlowFrameReads;
}

void vdp_mode_set(MachineLayer& m, uint8_t mode) {
  if (!m.display.frame_rate_checked) {
    m.display.slow_frames = slow_frame_rate(m.hw.ports);
    m.display.frame_rate_checked = true;
  }
  m.display.line_length = mode <= 9 ? 128 : 256;
  ModeTable t = display_mode_table(mode, m.display.slow_frames);
  uint16_t count = static_cast<uint16_t>(t[0] | t[1] << 8);
  for (uint16_t i = 0; i < count; ++i) m.hw.ports.out8(vdp::kControl, t[2 + i]);
}

// A print spooler that keeps its data in display memory leaves a far pointer at display
// address 0x0018 to the text "SPOOL".
bool spooler_present(MachineLayer& m) {
  auto& bus = m.hw.ports;
  vdp_set_address(bus, kSpoolerAddress, false);
  uint8_t p[4];
  for (uint8_t& b : p) b = bus.in8(vdp::kData);
  uint32_t at = platform::Memory::linear(static_cast<uint16_t>(p[2] | p[3] << 8),
                                         static_cast<uint16_t>(p[0] | p[1] << 8));
  constexpr char kMark[] = "SPOOL";
  for (int i = 0; i < 5; ++i) {
    if (m.hw.memory.byte(at + static_cast<uint32_t>(i)) != static_cast<uint8_t>(kMark[i]))
      return false;
  }
  return true;
}

void write_port_a(MachineLayer& m, uint8_t value) {
  m.hw.ports.out8(kSoundRegister, kSoundPortA);
  m.hw.ports.out8(kSoundData, value);
}

}  // namespace

const std::array<uint8_t, 16>& crtc_params(uint8_t video_mode) {
  switch (video_mode) {
    case 0:
    case 1:
      return kCrtc40;
    case 2:
    case 3:
      return kCrtc80;
    case 7:
      return kCrtcMono;
    default:
      return kCrtcGraphics;
  }
}

ModeTable display_mode_table(uint8_t video_mode, bool slow_frames) {
  ModeTable t = video_mode <= 9 ? kTable256x4 : video_mode <= 11 ? kTable512x4 : kTable256x8;
  for (size_t i = 2; i + 1 < t.size(); i += 2) {
    if (t[i + 1] == 0x89) t[i] = slow_frames ? kR9Slow : kR9Fast;
  }
  return t;
}

void display_mode_set(MachineLayer& m, uint8_t video_mode) {
  if (is_processor_mode(video_mode)) {
    vdp_mode_set(m, video_mode);
    m.display.video_mode = video_mode;
  } else {
    cga_mode_set(m, video_mode);
  }
}

void display_select(MachineLayer& m) {
  const DisplayState& d = m.display;
  uint8_t line0 = is_processor_mode(d.video_mode) ? 0 : 1;
  write_port_a(m, static_cast<uint8_t>(d.select_line1 * 2 + line0));
}

void display_select_adapter(MachineLayer& m) {
  write_port_a(m, static_cast<uint8_t>(m.display.select_line1 * 2 + 1));
}

uint8_t page_count(uint8_t video_mode) {
  switch (video_mode) {
    case 0:
    case 1:
      return 8;
    case 2:
    case 3:
      return 4;
    case 8:
    case 9:
      return 4;
    case 10:
    case 11:
    case 12:
    case 13:
      return 2;
    default:
      return 1;
  }
}

uint32_t vdp_page_base(const DisplayState& d, uint8_t page) {
  return uint32_t{page} * (d.video_mode <= 9 ? 0x8000u : 0x10000u);
}

void display_show(MachineLayer& m) {
  DisplayState& d = m.display;
  display_select(m);
  if (d.processor) {
    d.clip_left = 0;
    d.clip_right = static_cast<int16_t>(gfx_extents(m).x);
    d.clip_top = static_cast<int16_t>(d.active_page * 256);
    d.clip_bottom = static_cast<int16_t>(d.active_page * 256 + 211);
    display_service(m, dsvc::VisualPage, d.visual_page);
  } else if (is_text_mode(d.video_mode)) {
    m.hw.video.select_page(d.visual_page);
  }
}

void display_change_mode(MachineLayer& m, uint8_t video_mode, uint8_t width) {
  DisplayState& d = m.display;
  d.width = width;
  d.video_mode = video_mode;
  d.graphics_foreground = is_processor_mode(video_mode) ? (video_mode < 12 ? 15 : 255) : 7;
  d.graphics_background = 0;
  display_mode_set(m, video_mode);
  d.bits_per_pixel = kBitsPerPixel[d.video_mode];
  d.screen_mode = kScreenModeOf[d.video_mode];
  d.processor = is_processor_mode(d.video_mode);
  d.submode = d.processor ? static_cast<uint8_t>(d.screen_mode - 3) : 0;
  d.cell_row = d.cell_column = 0;
  if (!d.processor) {
    // The memory-mapped modes clip to the whole screen until the graphics statements say.
    Extents e = gfx_extents(m);
    d.clip_left = 0;
    d.clip_right = static_cast<int16_t>(e.x);
    d.clip_top = 0;
    d.clip_bottom = static_cast<int16_t>(e.y);
  }
  set_graphics_attribute(m, d.graphics_foreground);
  display_show(m);
}

void display_load_font(MachineLayer& m, const uint8_t* glyphs, uint32_t address) {
  for (uint32_t i = 0; i < uint32_t{kFontBytes}; ++i) m.hw.memory.set_byte(address + i, glyphs[i]);
}

void display_start(MachineLayer& m) {
  DisplayState& d = m.display;
  auto& mem = m.hw.memory;
  display_load_font(m, font6().data(), kFontAddress);
  display_load_font(m, font8().data(), kBiosFontAddress);
  d.video_mode = d.startup_mode = m.hw.video.mode();
  d.width = m.hw.video.columns() == 40 ? 40 : 80;
  d.screen_mode = d.startup_mode <= 10 ? kStartupScreenMode[d.startup_mode] : 0;
  d.burst = (d.startup_mode & 1) != 0;
  d.active_page = d.visual_page = m.hw.video.shown_page();
  d.bits_per_pixel = kBitsPerPixel[std::min<uint8_t>(d.video_mode, kVideoModes - 1)];
  d.processor = false;
  d.select_line1 = 1;
  // The frame-rate check runs before the first processor mode is set (its one use): on the
  // host clock it watches a real frame, which a run that never leaves text need not wait for.
  d.frame_rate_checked = false;
  d.spooler = spooler_present(m);
  d.startup_equipment = mem.word(bda::kEquipment);
  write_port_a(m, 3);
}

bool display_end(MachineLayer& m) {
  DisplayState& d = m.display;
  bool changed = m.hw.memory.word(bda::kEquipment) != d.startup_equipment;
  if (d.video_mode == d.startup_mode && !changed) return false;
  if (m.hw.last_picture) m.hw.last_picture();
  cga_mode_set(m, d.startup_mode);
  m.hw.video.set_mode(
      d.video_mode,
      true);  // the BIOS's mode set clears the memory  // the BIOS's mode set clears the memory
  d.width = m.hw.video.columns() == 40 ? 40 : 80;
  d.processor = false;
  d.bits_per_pixel = 0;
  d.screen_mode = 0;
  d.active_page = d.visual_page = 0;
  display_select(m);
  return true;
}

}  // namespace tarvic::machine
