// The two kinds of graphics mode behind the graphics primitives (machine/gfx_ops.h): each
// namespace carries out the entries that differ between them. Internal to the machine layer.
#pragma once
#include "machine/machine_ops.h"

namespace tarvic::machine {

namespace mapped {
void step_right(MachineLayer& m);
void step_left(MachineLayer& m);
void step_up(MachineLayer& m);
void step_down(MachineLayer& m);
uint16_t cursor_x(const MachineLayer& m);
uint16_t cursor_y(const MachineLayer& m);
uint8_t read_pixel(MachineLayer& m);
void write_pixel(MachineLayer& m);
void map_point(MachineLayer& m, int16_t x, int16_t y);
void fill_run(MachineLayer& m, uint16_t n);
void block_read_row(MachineLayer& m);
void block_write_row(MachineLayer& m);
void row_limits(MachineLayer& m);
ScanResult scan_left(MachineLayer& m);
ScanResult scan_right(MachineLayer& m, uint16_t skip);
}  // namespace mapped

namespace processor {
uint8_t read_pixel(MachineLayer& m);
void write_pixel(MachineLayer& m);
void fill_run(MachineLayer& m, uint16_t n);
void block_read_row(MachineLayer& m);
void block_write_row(MachineLayer& m);
ScanResult scan_left(MachineLayer& m);
ScanResult scan_right(MachineLayer& m, uint16_t skip);
}  // namespace processor

// The PUT actions on one pixel value of `bits` bits.
uint8_t combine_pixel(PutAction action, uint8_t screen, uint8_t block, uint8_t bits);
// The workspace byte at an offset.
uint8_t workspace_byte(const MachineLayer& m, uint16_t offset);
void set_workspace_byte(MachineLayer& m, uint16_t offset, uint8_t v);

}  // namespace tarvic::machine
