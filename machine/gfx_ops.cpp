// The graphics entries of MachineOps: each one dispatches on the kind of the current mode
// (memory-mapped, display processor, or a text mode, which has no picture to act on).
#include "machine/gfx_ops.h"

#include <algorithm>

#include "machine/display.h"
#include "machine/gfx_kinds.h"

namespace tarvic::machine {

namespace {

// Sends each graphics call to the code for the current kind of mode, which is worked out again
// from video_mode on every call. Both kinds share the state in m.display: the cursor, colours,
// clip rectangle and block transfer. A block transfer starts with gfx_block_begin, followed by one
// row call for each line, with the caller moving the cursor between rows. In text modes drawing
// does nothing and reads give neutral results.
enum class Kind { None, Mapped, Processor };

Kind kind(const MachineLayer& m) {
  uint8_t v = m.display.video_mode;
  if (is_processor_mode(v)) return Kind::Processor;
  if (is_memory_mapped_mode(v)) return Kind::Mapped;
  return Kind::None;
}

}  // namespace

uint8_t workspace_byte(const MachineLayer& m, uint16_t offset) {
  return m.hw.memory.byte(platform::Memory::linear(m.workspace_segment, offset));
}

void set_workspace_byte(MachineLayer& m, uint16_t offset, uint8_t v) {
  m.hw.memory.set_byte(platform::Memory::linear(m.workspace_segment, offset), v);
}

// The result is cut to the pixel's width, which Preset depends on because ~ also sets the bits
// above it: block 1 at 2 bits becomes 2.
uint8_t combine_pixel(PutAction action, uint8_t screen, uint8_t block, uint8_t bits) {
  auto ones = static_cast<uint8_t>((1u << bits) - 1);
  switch (action) {
    case PutAction::Or:
      return static_cast<uint8_t>((screen | block) & ones);
    case PutAction::And:
      return static_cast<uint8_t>(screen & block & ones);
    case PutAction::Preset:
      return static_cast<uint8_t>(~block & ones);
    case PutAction::Pset:
      return static_cast<uint8_t>(block & ones);
    case PutAction::Xor:
      return static_cast<uint8_t>((screen ^ block) & ones);
  }
  // Reached only if action holds a value outside the enumeration.
  return block;
}

void gfx_step_right(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::step_right(m);
      break;
    case Kind::Processor:
      ++m.display.x;
      break;
    case Kind::None:
      break;
  }
}

void gfx_step_left(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::step_left(m);
      break;
    case Kind::Processor:
      --m.display.x;
      break;
    case Kind::None:
      break;
  }
}

void gfx_step_up(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::step_up(m);
      break;
    case Kind::Processor:
      --m.display.y;
      break;
    case Kind::None:
      break;
  }
}

void gfx_step_down(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::step_down(m);
      break;
    case Kind::Processor:
      ++m.display.y;
      break;
    case Kind::None:
      break;
  }
}

// Moves only if the cursor is below the top edge, and returns false with the cursor unmoved
// otherwise. The edge line itself is inside the clip.
bool gfx_step_up_clipped(MachineLayer& m) {
  Kind k = kind(m);
  if (k == Kind::None) return false;
  // In processor modes y and the clip edges both include the page offset, so they compare
  // directly.
  int y = k == Kind::Mapped ? mapped::cursor_y(m) : m.display.y;
  if (y <= m.display.clip_top) return false;
  gfx_step_up(m);
  return true;
}

bool gfx_step_down_clipped(MachineLayer& m) {
  Kind k = kind(m);
  if (k == Kind::None) return false;
  int y = k == Kind::Mapped ? mapped::cursor_y(m) : m.display.y;
  if (y >= m.display.clip_bottom) return false;
  gfx_step_down(m);
  return true;
}

uint8_t gfx_read_pixel(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      return mapped::read_pixel(m);
    case Kind::Processor:
      return processor::read_pixel(m);
    case Kind::None:
      break;
  }
  return 0;
}

void gfx_write_pixel(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::write_pixel(m);
      break;
    case Kind::Processor:
      processor::write_pixel(m);
      break;
    case Kind::None:
      break;
  }
}

uint8_t gfx_bits_per_pixel(MachineLayer& m) {
  // Text modes report 1 and not the 0 of the mode table, so gfx_block_size still works out a size
  // there.
  return kind(m) == Kind::None ? 1 : m.display.bits_per_pixel;
}

// Must come before the first row call: the rows advance block_array, and at 4 bits the half-byte
// phase, from the values set here.
void gfx_block_begin(MachineLayer& m, uint16_t array, uint16_t row_bits, bool put, uint8_t action) {
  DisplayState& d = m.display;
  d.block_array = array;
  d.block_row_bits = row_bits;
  d.block_put = put;
  d.block_high_half = false;
  // Numbers above 4 become Xor, which also keeps the action within the processor code's five-entry
  // logic table.
  d.block_action = action <= 4 ? static_cast<PutAction>(action) : PutAction::Xor;
}

void gfx_block_read_row(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::block_read_row(m);
      break;
    case Kind::Processor:
      processor::block_read_row(m);
      break;
    case Kind::None:
      break;
  }
}

void gfx_block_write_row(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::block_write_row(m);
      break;
    case Kind::Processor:
      processor::block_write_row(m);
      break;
    case Kind::None:
      break;
  }
}

void gfx_set_border_colour(MachineLayer& m, uint8_t colour) {
  // The scans compare this with plain pixel values, so it is held to the largest colour and is not
  // packed as the drawing colour is.
  m.display.border_colour = std::min(colour, largest_colour(m));
}

// A processor cursor already holds X, which compares with the clip edges directly, so only the
// mapped modes need converted limits.
void gfx_row_limits(MachineLayer& m) {
  if (kind(m) == Kind::Mapped) mapped::row_limits(m);
}

// Sizes the pixel data without the block's header. The products are formed in 32 bits so that
// sizes too big for 16 bits can be seen.
BlockSize gfx_block_size(MachineLayer& m, uint16_t width, uint16_t height) {
  uint32_t bits = gfx_bits_per_pixel(m);
  uint32_t row_bits = uint32_t{width} * bits;
  uint32_t bytes;
  // At 4 bits the rows run on without gaps, so 3 by 3 pixels take (9 + 1) / 2 = 5 bytes. Mapped
  // rows are rounded up one by one: at 2 bits the same block takes 1 byte a row, 3 in all.
  if (kind(m) == Kind::Processor)
    bytes = bits == 8 ? uint32_t{width} * height : (uint32_t{width} * height + 1) / 2;
  else
    bytes = (row_bits + 7) / 8 * height;
  // The row length in bits has to fit too: at 8 bits a pixel a width of 8191 gives 65528 and
  // passes, while 8192 gives 65536 and is refused.
  if (row_bits > 0xFFFF || bytes > 0xFFFF) return BlockSize{true, 0, 0};
  return BlockSize{false, static_cast<uint16_t>(bytes), static_cast<uint16_t>(row_bits)};
}

// The bits of a pixel lie together in all these modes, so a picture is handled as a single plane.
uint8_t gfx_plane_count(MachineLayer&) {
  return 1;
}

void gfx_set_colour(MachineLayer& m, uint8_t colour) {
  const DisplayState& d = m.display;
  // At 4 bits 200 becomes 15, so the scans can match it against pixels. Mapped modes keep the
  // whole byte, since it is a packed colour such as 0xAA.
  if (kind(m) == Kind::Processor && d.bits_per_pixel == 4) colour = std::min<uint8_t>(colour, 15);
  m.display.colour = colour;
}

// Takes the pair that gfx_get_position returns in the same kind of mode. Y already includes the
// page offset, so none is added here.
void gfx_set_position(MachineLayer& m, GfxPosition p) {
  DisplayState& d = m.display;
  if (kind(m) == Kind::Processor) {
    d.x = p.a;
    d.y = p.b;
  } else {
    d.offset = p.a;
    d.mask = static_cast<uint8_t>(p.b);
  }
}

GfxPosition gfx_get_position(MachineLayer& m) {
  const DisplayState& d = m.display;
  if (kind(m) == Kind::Processor) return GfxPosition{d.x, d.y};
  return GfxPosition{d.offset, d.mask};
}

// Modes 10 and 11, the 512-wide ones, have their own pair; the other processor modes share one
// whether they use 4 or 8 bits a pixel.
Aspect gfx_aspect(MachineLayer& m) {
  switch (m.display.video_mode) {
    case 4:
    case 5:
      return Aspect{213, 307};
    case 6:
      return Aspect{107, 614};
    case 10:
    case 11:
      return Aspect{141, 464};
    case 8:
    case 9:
    case 12:
    case 13:
      return Aspect{283, 232};
    default:
      return Aspect{};
  }
}

void gfx_set_clip(MachineLayer& m, int16_t left, int16_t right, int16_t top, int16_t bottom) {
  DisplayState& d = m.display;
  d.clip_left = left;
  d.clip_right = right;
  // The page offset is added once, here, so a later change of active_page does not move the clip.
  // On page 1 a bottom of 199 is stored as 455.
  int16_t page = kind(m) == Kind::Processor ? static_cast<int16_t>(d.active_page * 256) : 0;
  d.clip_top = static_cast<int16_t>(top + page);
  d.clip_bottom = static_cast<int16_t>(bottom + page);
}

void gfx_map_point(MachineLayer& m, int16_t x, int16_t y) {
  DisplayState& d = m.display;
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::map_point(m, x, y);
      break;
    case Kind::Processor:
      d.x = static_cast<uint16_t>(x);
      d.y = static_cast<uint16_t>(y + d.active_page * 256);
      break;
    case Kind::None:
      break;
  }
}

// Paints n pixels rightwards from the cursor and leaves the cursor on the first. The run is not
// clipped.
void gfx_fill_run(MachineLayer& m, uint16_t n) {
  switch (kind(m)) {
    case Kind::Mapped:
      mapped::fill_run(m, n);
      break;
    case Kind::Processor:
      processor::fill_run(m, n);
      break;
    case Kind::None:
      break;
  }
}

// Tests and paints only pixels to the left of the cursor; the pixel under it belongs to
// gfx_scan_right.
ScanResult gfx_scan_left(MachineLayer& m) {
  switch (kind(m)) {
    case Kind::Mapped:
      return mapped::scan_left(m);
    case Kind::Processor:
      return processor::scan_left(m);
    case Kind::None:
      break;
  }
  return ScanResult{};
}

ScanResult gfx_scan_right(MachineLayer& m, uint16_t skip) {
  switch (kind(m)) {
    case Kind::Mapped:
      return mapped::scan_right(m, skip);
    case Kind::Processor:
      return processor::scan_right(m, skip);
    case Kind::None:
      break;
  }
  ScanResult r;
  // With no picture to scan, the whole skip allowance is handed back.
  r.skip_left = skip;
  return r;
}

}  // namespace tarvic::machine
