// The display side of the machine layer: the mode sets (the adapter's own for VideoModes 0-7,
// the display processor's register tables for 8-13), `display_service` with its functions,
// the display processor's block clears and shifts, the display select on the sound
// generator's port A, the start-up checks (frame rate, resident spooler) and the query
// operations the graphics statements use. Everything reaches the hardware through the ports,
// the adapter's memory at B800 and the BIOS data area.
#pragma once
#include <array>
#include <cstdint>

#include "machine/display_state.h"
#include "machine/font.h"

namespace tarvic::machine {

class MachineLayer;

// The font sits at the start of the interpreter's image (its code segment): 256 glyphs of 8
// rows, most significant bit leftmost; a 6-pixel cell shows the six leftmost bits. The BIOS
// keeps its own 8-pixel set for the adapter's graphics modes at F000:E000.
inline constexpr uint32_t kFontAddress = 0x0810 << 4;
inline constexpr uint32_t kBiosFontAddress = 0xFE000;

// Copies a font's 256 x 8 bytes to one of those places.
void display_load_font(MachineLayer& m, const uint8_t* glyphs, uint32_t address = kFontAddress);

// The display processor's register tables as stored: a 16-bit byte count, then (value,
// 0x80 + register) pairs, sent to the control port as they stand.
using ModeTable = std::array<uint8_t, 22>;
// The table of a VideoMode 8-13, with R9 = 0x82 when the display runs at the slower rate.
ModeTable display_mode_table(uint8_t video_mode, bool slow_frames);
// The 16 CRTC values of a VideoMode 0-7.
const std::array<uint8_t, 16>& crtc_params(uint8_t video_mode);

// Start-up: the mode the BIOS has, the start-up ScreenMode and burst flag, the font copied to
// its place, the frame-rate check, the spooler check, port A = 3 (the adapter's picture).
void display_start(MachineLayer& m);
// The end of the program: the start-up mode again when another one is set (or the equipment
// word changed); true when it was set.
bool display_end(MachineLayer& m);

// display_service function numbers.
namespace dsvc {
inline constexpr uint8_t SetMode = 0, DrawCursor = 1, SetCursor = 2, ReadCursor = 3, VisualPage = 5,
                         ScrollUp = 6, ScrollDown = 7, ReadChar = 8, WriteChar = 9, Backdrop = 11;
}
// The BIOS-video-like service by function number. Arguments by function:
//   0 a = VideoMode;  1 a = full flag;  2 a = row, b = column;  3 gives row << 8 | column;
//   5 a = page;  6, 7 a = lines (0: the whole window), b = fill byte, c = top row,
//   d = left column, e = bottom row, f = right column;  8 gives the character (0: none);
//   9 a = character, b = colour, c = count;  11 a = colour.
// Rows and columns count from 0. Other function numbers do nothing. For VideoModes below 8,
// function 0 is the adapter's mode set and the others are the BIOS's.
uint16_t display_service(MachineLayer& m, uint8_t function, uint16_t a = 0, uint16_t b = 0,
                         uint16_t c = 0, uint16_t d = 0, uint16_t e = 0, uint16_t f = 0);

// The colour of a cell's first pixel that is not 0 (0 for a blank cell) in a graphics mode:
// what SCREEN(row, column, 1) gives there.
uint8_t display_cell_colour(MachineLayer& m, uint8_t row, uint8_t column);

// The mode set of any VideoMode (function 0): nothing is cleared.
void display_mode_set(MachineLayer& m, uint8_t video_mode);
// The mode change as a whole, its display half: stores mode and width, the graphics
// foreground, the mode set, bits per pixel, the picture select, the whole-page clip in
// processor modes, the visual page. The caller clears and puts the text back.
void display_change_mode(MachineLayer& m, uint8_t video_mode, uint8_t width);
// Shows the visual page and selects the picture of the current mode (SCREEN's last step).
void display_show(MachineLayer& m);
// Writes port A: line 0 = 1 for the adapter's picture, 0 for the processor's.
void display_select(MachineLayer& m);
void display_select_adapter(MachineLayer& m);

// Fill every page of the current processor mode with colour 0.
void vdp_clear_pages(MachineLayer& m);
// Fill the text rows top..bottom (0-based) of the active page, full line width, colour 0.
void vdp_clear_window(MachineLayer& m, uint8_t top, uint8_t bottom);
// Moves `cells` cells of a text row (0-based) from one column to another: one byte copy of
// the row's 8 pixel lines.
void vdp_shift_cells(MachineLayer& m, uint8_t row, uint8_t from, uint8_t to, uint8_t cells);

// Query operations of the graphics statements.
struct Extents {
  uint16_t x = 0, y = 0;  // the largest X and the largest Y
};
Extents gfx_extents(const MachineLayer& m);
bool is_graphics_mode(const MachineLayer& m);
uint8_t gfx_current_bits(const MachineLayer& m);
// The drawing colour of a colour number: clamped to the mode's largest colour, packed in the
// memory-mapped modes (1 bit 0x00/0xFF, 2 bits the value four times), 15 at most in the
// processor's 16-colour modes; unchanged in SCREEN 5 (and in a text mode).
uint8_t graphics_attribute(const MachineLayer& m, uint8_t colour);
// Makes it the drawing colour (nothing in a text mode).
void set_graphics_attribute(MachineLayer& m, uint8_t colour);
// The largest colour number of the current mode (15 in text modes).
uint8_t largest_colour(const MachineLayer& m);
// Pages a mode has at a width.
uint8_t page_count(uint8_t video_mode);
// Where a page of a processor mode starts in display memory.
uint32_t vdp_page_base(const DisplayState& d, uint8_t page);

// Absolute address of the adapter's display memory.
inline constexpr uint32_t kCgaMemory = 0xB8000;
// Ports: the sound generator's register select and data (register 14 is port A), the
// adapter's status.
inline constexpr uint16_t kSoundRegister = 0x3C8, kSoundData = 0x3C9, kSoundPortA = 14;
inline constexpr uint16_t kCgaStatus = 0x3DA;
inline constexpr uint8_t kRetrace = 0x08;

}  // namespace tarvic::machine
