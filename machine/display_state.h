// The display's state in the machine layer: which mode is set (the display-state globals),
// the graphics cursor and the drawing state of the graphics primitives, and the mode tables
// indexed by VideoMode. VideoModes 0-7 are the CGA-style adapter's (text 0-3 and 7, the
// memory-mapped graphics 4-6); 8-13 belong to the display processor (only 9, 11, 13 are set).
#pragma once
#include <array>
#include <cstdint>

namespace tarvic::machine {

inline constexpr uint8_t kVideoModes = 14;

// By VideoMode: the ScreenMode it belongs to, bits per pixel, graphics index (0 in text modes:
// it selects the per-mode records of the memory-mapped modes).
inline constexpr std::array<uint8_t, kVideoModes> kScreenModeOf{0, 0, 0, 0, 1, 1, 2,
                                                                0, 3, 3, 4, 4, 5, 5};
inline constexpr std::array<uint8_t, kVideoModes> kBitsPerPixel{0, 0, 0, 0, 2, 2, 1,
                                                                0, 4, 4, 4, 4, 8, 8};
inline constexpr std::array<uint8_t, kVideoModes> kGraphicsIndex{0, 0, 0,  0,  2,  4,  6,
                                                                 0, 8, 10, 12, 14, 16, 18};
// The ScreenMode assumed at start-up from the VideoMode found then (modes 0-10). The BIOS of
// the stand-in always starts in a text mode, so only the first entries are ever read.
inline constexpr std::array<uint8_t, 11> kStartupScreenMode{0, 0, 0, 0, 4, 1, 2, 0, 3, 5, 6};

constexpr bool is_processor_mode(uint8_t video_mode) {
  return video_mode >= 8;
}
constexpr bool is_memory_mapped_mode(uint8_t video_mode) {
  return video_mode >= 4 && video_mode <= 6;
}
constexpr bool is_text_mode(uint8_t video_mode) {
  return video_mode <= 3 || video_mode == 7;
}

// The PUT actions of gfx_block_begin.
enum class PutAction : uint8_t { Or = 0, And = 1, Preset = 2, Pset = 3, Xor = 4 };

struct DisplayState {
  // The display-state globals.
  uint8_t video_mode = 3, startup_mode = 3, width = 80, screen_mode = 0;
  bool burst = false;
  uint8_t active_page = 0, visual_page = 0, bits_per_pixel = 0;
  bool processor = false;                 // ScreenModes 3-5
  uint8_t submode = 0;                    // ScreenMode - 3: bit 0 512 wide, bit 1 8 bits a pixel
  uint16_t line_length = 128;             // bytes of a display-processor line
  uint8_t cell_row = 0, cell_column = 0;  // display_service's text cursor (0-based)
  uint8_t select_line1 = 1;               // display-select line 1 (SCREEN's sixth argument)
  bool spooler = false;      // a resident print spooler keeps its data in display memory
  bool slow_frames = false;  // the frame-rate check found the slower rate: R9 = 0x82
  bool frame_rate_checked = false;
  uint16_t startup_equipment = 0;

  // The colours of the graphics modes: the foreground is also the colour of text drawn there.
  uint8_t graphics_foreground = 7, graphics_background = 0;

  // The graphics cursor: (offset, mask) in memory-mapped modes, (x, y) in processor modes,
  // where y includes the active page's offset of page x 256.
  uint16_t offset = 0;
  uint8_t mask = 0x80;
  uint16_t x = 0, y = 0;
  // The drawing state.
  uint8_t colour = 0, border_colour = 0;
  int16_t clip_left = 0, clip_right = 0, clip_top = 0, clip_bottom = 0;
  // gfx_row_limits (memory-mapped modes): the clip rectangle's left and right edges on the
  // cursor's row as (offset, mask).
  uint16_t row_left_offset = 0, row_right_offset = 0;
  uint8_t row_left_mask = 0, row_right_mask = 0;
  // The GET/PUT transfer: array address in the workspace, bits a row, action, the half-byte
  // phase of 4-bit packing (true: the next pixel goes to the high half).
  uint16_t block_array = 0, block_row_bits = 0;
  bool block_put = false, block_high_half = false;
  PutAction block_action = PutAction::Pset;
};

}  // namespace tarvic::machine
