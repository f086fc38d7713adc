// The graphics primitives in the adapter's memory-mapped modes: the cursor is a byte offset
// in B800 and a pixel mask; lines alternate between the two 8 KB halves (even lines at 0, odd
// at 0x2000), 80 bytes a line; pixels are written through the mask with the packed colour.
#include <bit>

#include "machine/display.h"
#include "machine/gfx_kinds.h"
#include "machine/machine_layer.h"

namespace tarvic::machine::mapped {

namespace {

// Keeps one cursor, the offset and mask in m.display, and works on the display byte it points at.
// map_point places the cursor, the step functions move it a pixel or a line, and pixel_at and
// write_pixel act where it stands. fill_run, the block rows and row_limits walk the cursor and
// then put it back, while a scan leaves it at the far end of the run it painted. Only the scans
// test the clip rectangle, so callers must keep other moves and runs inside the picture.
constexpr uint16_t kOddHalf = 0x2000, kLineBytes = 80;

uint8_t bits(const MachineLayer& m) {
  return m.display.bits_per_pixel;
}
// The leftmost pixel of a byte is in its top bits. Any depth other than 1 is taken as 2, the only
// other depth these modes have.
uint8_t first_mask(const MachineLayer& m) {
  return bits(m) == 1 ? 0x80 : 0xC0;
}
uint8_t last_mask(const MachineLayer& m) {
  return bits(m) == 1 ? 0x01 : 0x03;
}
uint8_t& screen_byte(MachineLayer& m) {
  return *(m.memory_window(0xB800) + m.display.offset);
}
// The distance from the mask down to bit 0, which turns masked bits into a plain pixel value: 4
// for mask 0x30.
uint8_t shift(uint8_t mask) {
  return static_cast<uint8_t>(std::countr_zero(mask));
}
uint8_t pixel_at(MachineLayer& m) {
  return static_cast<uint8_t>((screen_byte(m) & m.display.mask) >> shift(m.display.mask));
}
// Where the cursor is: X from the byte and the mask's place, Y from the half and the line.
int16_t x_of(const MachineLayer& m) {
  const DisplayState& d = m.display;
  int per_byte = 8 / bits(m);
  // At 2 bits a pixel, mask 0x30 has two leading zeros and so is pixel 1 of its byte; with offset
  // 81 the result is 1 * 4 + 1 = 5.
  int in_byte = std::countl_zero(d.mask) / bits(m);
  return static_cast<int16_t>((d.offset & (kOddHalf - 1)) % kLineBytes * per_byte + in_byte);
}

}  // namespace

uint16_t cursor_x(const MachineLayer& m) {
  return static_cast<uint16_t>(x_of(m));
}

uint16_t cursor_y(const MachineLayer& m) {
  const DisplayState& d = m.display;
  // Offset 0x2051 lies in the odd half and 0x51 / 80 is 1, so the line is 1 * 2 + 1 = 3.
  return static_cast<uint16_t>((d.offset & (kOddHalf - 1)) / kLineBytes * 2 +
                               (d.offset >= kOddHalf ? 1 : 0));
}

void step_right(MachineLayer& m) {
  DisplayState& d = m.display;
  // The last pixel of a byte is followed by the first pixel of the next byte.
  if (d.mask == last_mask(m)) {
    d.mask = first_mask(m);
    ++d.offset;
  } else {
    d.mask = static_cast<uint8_t>(d.mask >> bits(m));
  }
}

void step_left(MachineLayer& m) {
  DisplayState& d = m.display;
  if (d.mask == first_mask(m)) {
    d.mask = last_mask(m);
    --d.offset;
  } else {
    d.mask = static_cast<uint8_t>(d.mask << bits(m));
  }
}

void step_up(MachineLayer& m) {
  DisplayState& d = m.display;
  if (d.offset >= kOddHalf)
    d.offset = static_cast<uint16_t>(d.offset - kOddHalf);
  else
    d.offset = static_cast<uint16_t>(d.offset + kOddHalf - kLineBytes);
}

void step_down(MachineLayer& m) {
  DisplayState& d = m.display;
  if (d.offset < kOddHalf)
    d.offset = static_cast<uint16_t>(d.offset + kOddHalf);
  else
    d.offset = static_cast<uint16_t>(d.offset - (kOddHalf - kLineBytes));
}

uint8_t read_pixel(MachineLayer& m) {
  return pixel_at(m);
}

void write_pixel(MachineLayer& m) {
  uint8_t& b = screen_byte(m);
  // The colour must already be repeated across the whole byte (colour 2 at 2 bits is 0xAA),
  // because the mask picks its bits without shifting.
  b = static_cast<uint8_t>((b & ~m.display.mask) | (m.display.colour & m.display.mask));
}

void map_point(MachineLayer& m, int16_t x, int16_t y) {
  DisplayState& d = m.display;
  auto ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
  // At 2 bits a pixel, (5, 3) gives 0x2000 + 80 + 1 = 0x2051, and pixel 1 of that byte gives mask
  // 0x30.
  d.offset = static_cast<uint16_t>((uy & 1) * kOddHalf + (uy >> 1) * kLineBytes + ux * bits(m) / 8);
  int per_byte = 8 / bits(m);
  d.mask = static_cast<uint8_t>(first_mask(m) >> ((ux % per_byte) * bits(m)));
}

void fill_run(MachineLayer& m, uint16_t n) {
  DisplayState& d = m.display;
  uint16_t offset = d.offset;
  uint8_t mask = d.mask;
  for (uint16_t i = 0; i < n; ++i) {
    write_pixel(m);
    step_right(m);
  }
  d.offset = offset;
  d.mask = mask;
}

// Packs the row from the high bits down and leaves block_array at the next row's first byte. The
// cursor returns to the row's start, so the caller only has to step down a line.
void block_read_row(MachineLayer& m) {
  DisplayState& d = m.display;
  uint16_t at = d.block_array;
  uint8_t out = 0;
  int filled = 0;
  uint16_t offset = d.offset;
  uint8_t mask = d.mask;
  for (uint16_t done = 0; done < d.block_row_bits; done = static_cast<uint16_t>(done + bits(m))) {
    out = static_cast<uint8_t>(out << bits(m) | pixel_at(m));
    filled += bits(m);
    if (filled == 8) {
      set_workspace_byte(m, at++, out);
      out = 0;
      filled = 0;
    }
    step_right(m);
  }
  // A part-filled last byte is moved up to the high bits: pixels 1, 2, 3 at 2 bits collect as 0x1B
  // and are stored as 0x6C.
  if (filled != 0) set_workspace_byte(m, at++, static_cast<uint8_t>(out << (8 - filled)));
  d.block_array = at;
  d.offset = offset;
  d.mask = mask;
}

void block_write_row(MachineLayer& m) {
  DisplayState& d = m.display;
  uint16_t at = d.block_array;
  int used = 0;
  uint8_t in = workspace_byte(m, at);
  uint16_t offset = d.offset;
  uint8_t mask = d.mask;
  uint8_t top = static_cast<uint8_t>(8 - bits(m));
  uint8_t ones = static_cast<uint8_t>((1 << bits(m)) - 1);
  for (uint16_t done = 0; done < d.block_row_bits; done = static_cast<uint16_t>(done + bits(m))) {
    // The next byte is fetched only when another pixel needs it, so a row that ends on a byte
    // boundary does not read past its data.
    if (used == 8) {
      in = workspace_byte(m, ++at);
      used = 0;
    }
    uint8_t block = static_cast<uint8_t>((in >> (top - used)) & ones);
    used += bits(m);
    uint8_t v = combine_pixel(d.block_action, pixel_at(m), block, bits(m));
    uint8_t& b = screen_byte(m);
    b = static_cast<uint8_t>((b & ~d.mask) | (v << shift(d.mask)));
    step_right(m);
  }
  // Here at is still on the last byte used, full or not, so one step reaches the next row.
  if (d.block_row_bits != 0) ++at;
  d.block_array = at;
  d.offset = offset;
  d.mask = mask;
}

void row_limits(MachineLayer& m) {
  DisplayState& d = m.display;
  uint16_t offset = d.offset;
  uint8_t mask = d.mask;
  // The line must be taken before map_point moves the cursor.
  int16_t y = static_cast<int16_t>(cursor_y(m));
  map_point(m, d.clip_left, y);
  d.row_left_offset = d.offset;
  d.row_left_mask = d.mask;
  map_point(m, d.clip_right, y);
  d.row_right_offset = d.offset;
  d.row_right_mask = d.mask;
  d.offset = offset;
  d.mask = mask;
}

ScanResult scan_left(MachineLayer& m) {
  DisplayState& d = m.display;
  ScanResult r;
  int16_t x = x_of(m);
  uint8_t colour = static_cast<uint8_t>((d.colour & d.mask) >> shift(d.mask));
  while (x > d.clip_left) {
    step_left(m);
    uint8_t p = pixel_at(m);
    if (p == d.border_colour) {
      // The step went onto the border, so go back to the last pixel that belongs to the run.
      step_right(m);
      break;
    }
    // Taken afresh at each pixel, since a patterned colour byte can hold a different value at each
    // mask position.
    colour = static_cast<uint8_t>((d.colour & d.mask) >> shift(d.mask));
    if (p != colour) r.changed = true;
    --x;
    ++r.count;
  }
  if (r.count > 0) fill_run(m, r.count);
  return r;
}

// Passes over border pixels first, then measures and paints the run after them. The pixel under
// the cursor is the first one tested.
ScanResult scan_right(MachineLayer& m, uint16_t skip) {
  DisplayState& d = m.display;
  ScanResult r;
  uint16_t offset = d.offset;
  uint8_t mask = d.mask;
  int16_t x = x_of(m);
  auto restore = [&] {
    d.offset = offset;
    d.mask = mask;
  };
  while (pixel_at(m) == d.border_colour) {
    // At most skip pixels are tested for a start, and 0 acts like 1. If none is found the cursor
    // goes back and nothing is painted.
    if (skip <= 1 || x >= d.clip_right) {
      restore();
      r.skip_left = 0;
      return r;
    }
    --skip;
    ++x;
    step_right(m);
  }
  r.start = GfxPosition{d.offset, d.mask};
  while (x <= d.clip_right) {
    uint8_t p = pixel_at(m);
    if (p == d.border_colour) break;
    uint8_t colour = static_cast<uint8_t>((d.colour & d.mask) >> shift(d.mask));
    if (p != colour) r.changed = true;
    ++r.count;
    ++x;
    step_right(m);
  }
  r.skip_left = skip;
  uint16_t end_offset = d.offset;
  uint8_t end_mask = d.mask;
  // fill_run paints from the cursor and returns there, so the cursor is set to the start for it
  // and then to the end, just past the run.
  d.offset = r.start.a;
  d.mask = static_cast<uint8_t>(r.start.b);
  fill_run(m, r.count);
  d.offset = end_offset;
  d.mask = end_mask;
  return r;
}

}  // namespace tarvic::machine::mapped
