// GET and PUT of graphics blocks.
#include "graphics/block_transfer.h"

#include <algorithm>
#include <cstdlib>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "graphics/coordinates.h"
#include "graphics/display_link.h"
#include "values/variables.h"

namespace tarvic::graphics {

namespace {

// Copies a rectangle of pixels into a numeric array and draws such a block back. Each statement
// parses its points and array, tests them against the viewport and the array's size, gives the
// machine layer a start position and the block's address, then has transfer_rows move the rows.
// PUT sizes the block from the header words GET stored, so both must keep the same layout.
constexpr uint16_t kHeaderSize = 4;

struct BlockArray {
  uint16_t data = 0;      // the first element
  uint32_t capacity = 0;  // bytes from there to the array's end
};

// A numeric array named without subscripts, which must exist.
BlockArray block_array(Interp& in) {
  VarName name = parse_var_name(in);
  if (name.type == ValueType::String) raise_error(Err::TypeMismatch);
  uint16_t entry = find_array(in, name);
  if (entry == 0) raise_error(Err::IllegalFunctionCall);
  // After the name come a length word, a dimension count byte, two bytes per dimension and then
  // the elements. The length counts what follows its own word: with one dimension and a length of
  // 47, header is 3 and capacity 44.
  uint16_t rest_at = static_cast<uint16_t>(entry + entry_name_size(in, entry));
  uint32_t rest = in.ws.word(rest_at);
  uint32_t dims = in.ws.byte(static_cast<uint16_t>(rest_at + 2));
  uint32_t header = 1 + 2 * dims;
  BlockArray a;
  a.data = static_cast<uint16_t>(rest_at + 2 + header);
  a.capacity = rest > header ? rest - header : 0;
  return a;
}

// WINDOW without SCREEN has world Y upward: blocks run from their bottom row up.
bool upward(const Interp& in) {
  return in.gfx.window_active && !in.gfx.window_screen;
}

void transfer_rows(Interp& in, uint16_t rows, void (*row)(machine::MachineLayer&)) {
  const machine::MachineOps& o = ops();
  machine::MachineLayer& m = in.layer;
  const bool up = upward(in);
  for (uint16_t r = 0; r < rows; ++r) {
    // The position is put back after each row so that the step up or down starts from the row's
    // first column, wherever the row call left it.
    machine::GfxPosition at = o.gfx_get_position(m);
    row(m);
    o.gfx_set_position(m, at);
    if (up)
      o.gfx_step_up(m);
    else
      o.gfx_step_down(m);
  }
}

struct Action {
  uint8_t token, number;
};
constexpr Action kActions[] = {
    {tok::Or, 0}, {tok::And, 1}, {tok::Preset, 2}, {tok::Pset, 3}, {tok::Xor, 4},
};
constexpr uint8_t kDefaultAction = 4;  // XOR

}  // namespace

bool is_graphics_block(Interp& in) {
  uint8_t c = current_char(in);
  return c == '(' || c == tok::Step || c == '@';
}

void graphics_get(Interp& in) {
  require_graphics(in);
  Point a = parse_first_point(in);
  expect_char(in, tok::Minus);
  Point b = parse_point(in);
  expect_char(in, ',');
  BlockArray array = block_array(in);
  if (!point_inside(in, a.x, a.y) || !point_inside(in, b.x, b.y))
    raise_error(Err::IllegalFunctionCall);
  auto width = static_cast<uint16_t>(std::abs(b.x - a.x) + 1);
  auto height = static_cast<uint16_t>(std::abs(b.y - a.y) + 1);
  machine::BlockSize size = ops().gfx_block_size(in.layer, width, height);
  if (size.failed) raise_error(Err::SubscriptOutOfRange);
  // Added in 32 bits, so the header cannot make a large block wrap to a small one. The array is
  // written only after this check, so a refused GET leaves it unchanged.
  if (kHeaderSize + uint32_t{size.bytes} > array.capacity) raise_error(Err::IllegalFunctionCall);
  in.ws.set_word(array.data, size.row_bits);
  in.ws.set_word(static_cast<uint16_t>(array.data + 2), height);
  int16_t x = std::min(a.x, b.x);
  // The start must be the row transfer_rows handles first: the bottom one when it steps up, else
  // the top.
  int16_t y = upward(in) ? std::max(a.y, b.y) : std::min(a.y, b.y);
  ops().gfx_map_point(in.layer, x, y);
  ops().gfx_block_begin(in.layer, static_cast<uint16_t>(array.data + kHeaderSize), size.row_bits,
                        false, 0);
  transfer_rows(in, height, ops().gfx_block_read_row);
}

void graphics_put(Interp& in) {
  require_graphics(in);
  Point p = parse_first_point(in);
  expect_char(in, ',');
  BlockArray array = block_array(in);
  uint8_t action = kDefaultAction;
  if (current_char(in) == ',') {
    uint8_t c = next_char(in);
    for (const Action& a : kActions) {
      if (a.token == c) {
        action = a.number;
        next_char(in);
        break;
      }
    }
  }
  if (!point_inside(in, p.x, p.y)) raise_error(Err::IllegalFunctionCall);
  // The two header words must lie inside the array before they are read.
  if (array.capacity < kHeaderSize) raise_error(Err::IllegalFunctionCall);
  uint16_t row_bits = in.ws.word(array.data);
  uint16_t height = in.ws.word(static_cast<uint16_t>(array.data + 2));
  uint8_t bits = ops().gfx_bits_per_pixel(in.layer);
  // At 2 bits per pixel a row of 20 bits is 10 pixels wide; a depth of 0 counts as 1 to avoid
  // dividing by zero.
  uint16_t width = static_cast<uint16_t>(row_bits / (bits ? bits : 1));
  // The far corner must lie inside the viewport too; a header that claims more rows than the
  // array holds is refused as a block that does not fit.
  int32_t far_x = int32_t{p.x} + width - 1;
  // From p.y 100 with 10 rows, the far row is 91 going up and 109 going down. The 32-bit sum keeps
  // a huge header value from wrapping back into the viewport.
  int32_t far_y = upward(in) ? int32_t{p.y} - height + 1 : int32_t{p.y} + height - 1;
  if (!point_inside(in, far_x, far_y)) raise_error(Err::IllegalFunctionCall);
  machine::BlockSize size = ops().gfx_block_size(in.layer, width, height);
  if (size.failed || kHeaderSize + uint32_t{size.bytes} > array.capacity)
    raise_error(Err::IllegalFunctionCall);
  ops().gfx_map_point(in.layer, p.x, p.y);
  ops().gfx_block_begin(in.layer, static_cast<uint16_t>(array.data + kHeaderSize), row_bits, true,
                        action);
  transfer_rows(in, height, ops().gfx_block_write_row);
}

}  // namespace tarvic::graphics
