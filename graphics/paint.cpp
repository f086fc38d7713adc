// PAINT and its fill.
#include "graphics/paint.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/error.h"
#include "core/event_traps.h"
#include "core/interp.h"
#include "core/text_reader.h"
#include "graphics/coordinates.h"
#include "graphics/display_link.h"
#include "graphics/span_queue.h"
#include "graphics/statement_args.h"
#include "platform/interrupts.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/strings.h"

namespace tarvic::graphics {

namespace {

constexpr uint16_t kCollectBelow = 1000;  // a smaller gap is first collected
constexpr uint16_t kLeastGap = 2 * kSpanEntrySize;
constexpr unsigned kMaxTileRows = 64;
constexpr unsigned kPollEvery = 64;  // spans between two looks at the keyboard

// The tile in force: rows of one byte each (the machine has one plane), and the background
// pattern rows that equal it must still be painted over.
struct Tile {
  bool on = false;
  std::array<uint8_t, 256> rows{};
  unsigned count = 1;
  uint8_t background = 0;
};

class Fill {
 public:
  Fill(Interp& in, const Tile& tile, SpanQueue& queue)
      : in_(in), o_(ops()), m_(in.layer), tile_(tile), queue_(queue) {}
  void run(Point start);

 private:
  void set_tile_row(unsigned row);
  void push(machine::GfxPosition at, uint16_t length, uint8_t direction) {
    queue_.push(Span{at, length, static_cast<uint8_t>(direction | row_)});
  }
  bool broken();
  void continue_run(uint16_t width, uint8_t direction);

  Interp& in_;
  const machine::MachineOps& o_;
  machine::MachineLayer& m_;
  const Tile& tile_;
  SpanQueue& queue_;
  unsigned row_ = 0;                // the current tile row
  bool row_is_background_ = false;  // it equals the background: paint it though unchanged
  unsigned polls_ = 0;
};

void Fill::set_tile_row(unsigned row) {
  if (!tile_.on) return;
  row_ = row;
  o_.gfx_set_colour(m_, tile_.rows[row]);
  row_is_background_ = tile_.rows[row] == tile_.background;
}

// Ctrl-Break stops a fill as it stops a program.
bool Fill::broken() {
  if (++polls_ % kPollEvery) return false;
  platform::service_interrupts(in_.machine);
  return in_.layer.attention && !event_poll(in_);
}

// Steps 4-10 of a fill: the row after the run at the cursor (width pixels from its left end),
// in the run's direction.
void Fill::continue_run(uint16_t width, uint8_t direction) {
  const bool down = direction == kSpanDown;
  if (!(down ? o_.gfx_step_down_clipped(m_) : o_.gfx_step_up_clipped(m_))) return;
  if (tile_.on) set_tile_row((row_ + (down ? 1 : tile_.count - 1)) % tile_.count);
  o_.gfx_row_limits(m_);
  const uint8_t opposite = down ? kSpanUp : kSpanDown;
  machine::ScanResult right = o_.gfx_scan_right(m_, width);
  if (right.count == 0) return;
  machine::GfxPosition after_run = o_.gfx_get_position(m_);
  o_.gfx_set_position(m_, right.start);
  machine::ScanResult left = o_.gfx_scan_left(m_);
  machine::GfxPosition left_end = o_.gfx_get_position(m_);
  if ((left.changed || row_is_background_) && left.count > 1) push(left_end, left.count, opposite);
  auto run_width = static_cast<uint16_t>(left.count + right.count);
  if (left.changed || right.changed || row_is_background_) push(left_end, run_width, direction);
  o_.gfx_set_position(m_, after_run);
  // The rest of the previous run beyond this one's right end: further runs on this row.
  int32_t rest = int32_t{right.skip_left} - right.count;
  while (rest > 0) {
    right = o_.gfx_scan_right(m_, static_cast<uint16_t>(rest));
    if (right.count == 0) return;
    if (right.changed || row_is_background_) push(right.start, right.count, direction);
    rest = int32_t{right.skip_left} - right.count;
  }
  // This run overhangs the previous one by two or more: the overhang goes back the other way.
  if (rest < -1) {
    auto overhang = static_cast<uint16_t>(-rest - 1);
    for (uint16_t i = 0; i < overhang; ++i) o_.gfx_step_left(m_);
    push(o_.gfx_get_position(m_), overhang, opposite);
  }
}

void Fill::run(Point start) {
  if (!point_inside(in_, start.x, start.y)) return;
  if (tile_.on) set_tile_row(static_cast<unsigned>(start.y) % tile_.count);
  o_.gfx_map_point(m_, start.x, start.y);
  o_.gfx_row_limits(m_);
  machine::ScanResult right = o_.gfx_scan_right(m_, 1);
  if (right.count == 0) return;
  o_.gfx_set_position(m_, right.start);
  machine::ScanResult left = o_.gfx_scan_left(m_);
  machine::GfxPosition left_end = o_.gfx_get_position(m_);
  auto width = static_cast<uint16_t>(left.count + right.count);
  push(left_end, width, kSpanDown);
  o_.gfx_set_position(m_, left_end);
  continue_run(width, kSpanUp);
  Span s;
  while (!broken() && queue_.pop(s)) {
    o_.gfx_set_position(m_, s.position);
    if (tile_.on) set_tile_row(s.direction_row & 0x3F);
    continue_run(s.length, s.direction_row & 0xC0);
  }
}

// The tiling flag is down again however the statement ends.
struct TilingScope {
  explicit TilingScope(GraphicsState& g, bool on) : g_(g) { g_.tiling = on; }
  ~TilingScope() { g_.tiling = false; }
  GraphicsState& g_;
};

void fill(Interp& in, Point start, const Tile& tile, uint8_t border) {
  if (in.StringFree - in.ArrayEnd < kCollectBelow) string_collect(in);
  if (in.StringFree - in.ArrayEnd < kLeastGap) raise_error(Err::OutOfMemory);
  TilingScope scope(in.gfx, tile.on);
  const GraphicsState& g = in.gfx;
  // The scans stop at the machine's clip rectangle: it is the viewport, whatever a SCREEN that
  // kept its mode may have set meanwhile.
  ops().gfx_set_clip(in.layer, g.view_left, g.view_right, g.view_top, g.view_bottom);
  ops().gfx_set_border_colour(in.layer, border);
  SpanQueue queue(in, in.ArrayEnd, in.StringFree);
  Fill(in, tile, queue).run(start);
}

// The bytes of a string argument, its temporary given back.
std::array<uint8_t, 256> take_string(Interp& in, uint16_t desc, uint16_t& length) {
  std::array<uint8_t, 256> bytes{};
  StringDesc d = string_at(in, desc);
  length = d.len;
  in.ws.copy_out(bytes.data(), d.addr, d.len);
  return bytes;
}

}  // namespace

void paint_fill(Interp& in, Point start, uint8_t colour, uint8_t border) {
  set_drawing_colour(in, colour);
  fill(in, start, Tile{}, border);
}

void stmt_paint(Interp& in) {
  require_graphics(in);
  Point start = parse_first_point(in);
  Tile tile;
  uint8_t colour = graphics_foreground(in);
  uint8_t border = 0;
  bool border_given = false;
  bool has_background = false;
  if (next_position(in)) {
    if (current_char(in) != ',' && !at_statement_end(in)) {
      Value v = eval_expr(in);
      if (v.is_string()) {
        uint16_t length = 0;
        tile.rows = take_string(in, v.desc, length);
        string_free_temp(in, v.desc);
        if (length == 0) raise_error(Err::IllegalFunctionCall);
        tile.count = length;  // one byte a row
        if (tile.count > kMaxTileRows) raise_error(Err::IllegalFunctionCall);
        tile.on = true;
      } else {
        int16_t c = value_to_int(in, v);
        if (c < 0 || c > 255) raise_error(Err::IllegalFunctionCall);
        colour = static_cast<uint8_t>(c);
      }
    }
    if (next_position(in)) {
      if (current_char(in) != ',' && !at_statement_end(in)) {
        border = eval_byte(in);
        border_given = true;
      }
      if (next_position(in)) {
        Value v = eval_expr(in);
        if (!v.is_string()) raise_error(Err::IllegalFunctionCall);
        uint16_t length = 0;
        std::array<uint8_t, 256> bytes = take_string(in, v.desc, length);
        string_free_temp(in, v.desc);
        if (length == 0) raise_error(Err::IllegalFunctionCall);
        tile.background = bytes[0];
        has_background = true;
      }
    }
  }
  if (!border_given) border = tile.on ? graphics_foreground(in) : colour;
  if (tile.on) {
    // Three tile rows in a row equal to the background could never be told from it.
    if (has_background) {
      for (unsigned r = 0; r < tile.count; ++r) {
        if (tile.rows[r] == tile.background && tile.rows[(r + 1) % tile.count] == tile.background &&
            tile.rows[(r + 2) % tile.count] == tile.background)
          raise_error(Err::IllegalFunctionCall);
      }
    }
  } else {
    set_drawing_colour(in, colour);
  }
  fill(in, start, tile, border);
}

}  // namespace tarvic::graphics
