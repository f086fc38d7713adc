// The graphics primitives, MachineOps entries 6-30, for both kinds of graphics mode: in the
// adapter's memory-mapped modes (4, 5, 6) the cursor is a byte offset in B800 and a pixel mask
// and pixels are read and written in memory; in the display processor's modes (9, 11, 13) it
// is (X, Y) with Y including the active page's offset of page x 256 and every pixel goes
// through the processor's commands. In a text mode they act on no picture.
//
// gfx_block_begin's array address is the workspace offset of the first row's data (after the
// block's 4-byte header). Rows of the memory-mapped modes start on a byte boundary, pixels
// packed from the most significant bit; at 4 bits a pixel pixels are packed continuously
// across rows, the first of a byte in its low half.
#pragma once
#include "machine/machine_ops.h"

namespace tarvic::machine {

void gfx_step_right(MachineLayer& m);
void gfx_step_left(MachineLayer& m);
void gfx_step_up(MachineLayer& m);
bool gfx_step_up_clipped(MachineLayer& m);
uint8_t gfx_read_pixel(MachineLayer& m);
void gfx_write_pixel(MachineLayer& m);
uint8_t gfx_bits_per_pixel(MachineLayer& m);
void gfx_block_begin(MachineLayer& m, uint16_t array, uint16_t row_bits, bool put, uint8_t action);
void gfx_block_read_row(MachineLayer& m);
void gfx_block_write_row(MachineLayer& m);
void gfx_set_border_colour(MachineLayer& m, uint8_t colour);
void gfx_row_limits(MachineLayer& m);
BlockSize gfx_block_size(MachineLayer& m, uint16_t width, uint16_t height);
uint8_t gfx_plane_count(MachineLayer& m);
void gfx_set_colour(MachineLayer& m, uint8_t colour);
void gfx_set_position(MachineLayer& m, GfxPosition p);
GfxPosition gfx_get_position(MachineLayer& m);
void gfx_step_down(MachineLayer& m);
bool gfx_step_down_clipped(MachineLayer& m);
Aspect gfx_aspect(MachineLayer& m);
void gfx_set_clip(MachineLayer& m, int16_t left, int16_t right, int16_t top, int16_t bottom);
void gfx_map_point(MachineLayer& m, int16_t x, int16_t y);
void gfx_fill_run(MachineLayer& m, uint16_t n);
ScanResult gfx_scan_left(MachineLayer& m);
ScanResult gfx_scan_right(MachineLayer& m, uint16_t skip);

}  // namespace tarvic::machine
