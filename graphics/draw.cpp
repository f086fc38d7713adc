/*
 * Runs DRAW strings. stmt_draw sets the colour and passes the string to run_string, where
 * macro_command finds each letter's handler in kDrawTable; X calls run_string again for a nested
 * string. Direction letters and a signed M pass through draw_relative for scale, rotation and
 * fractions, an unsigned M does not, and both end in finish_move, which draws and then moves the
 * pen. What lasts between commands lives in in.gfx.
 */
#include "graphics/draw.h"

#include <cmath>
#include <span>

#include "core/control_flow.h"
#include "core/error.h"
#include "core/interp.h"
#include "graphics/coordinates.h"
#include "graphics/display_link.h"
#include "graphics/line.h"
#include "graphics/macro_scanner.h"
#include "graphics/paint.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/math.h"
#include "values/number_convert.h"

namespace tarvic::graphics {

namespace {

constexpr Single kRadiansPerDegree{0x7B0EFA35u};  // 0.017453292
constexpr uint16_t kSubstringStack = 100;         // X needs more than 420 bytes of stack

struct DrawCtx {
  Interp& in;
};

// An exponent of 129 with mantissa 0x800000 gives 2^23 * 2^-23 = 1.
double host(Single s) {
  if (is_zero(s)) return 0;
  return (is_negative(s) ? -1.0 : 1.0) *
         std::ldexp(static_cast<double>(mantissa(s)), static_cast<int>(exponent(s)) - 152);
}

Single single_of(int32_t v) {
  return int_to_single_wide(v);
}

// The pixel aspect a: the first factor of gfx_aspect over 256.
Single aspect(Interp& in) {
  machine::Aspect a = ops().gfx_aspect(in.layer);
  return s_div(in, single_of(a.numerator), single_of(256));
}

// Works out the coefficients once per turn, so that draw_relative only multiplies and adds. At 90
// degrees the cosine is about 0 and the sine 1, so U10 (dy = -10) becomes dx = -10 / a, 20 pixels
// to the left if a is 0.5.
void set_angle(Interp& in, int degrees) {
  DrawPen& p = in.gfx.pen;
  p.angle = static_cast<uint8_t>(degrees);
  Single theta = s_mul(in, single_of(degrees), kRadiansPerDegree);
  Single c = math_cos(theta).value, s = math_sin(theta).value, a = aspect(in);
  p.cos_t = c;
  p.minus_a_sin_t = single_negate(s_mul(in, a, s));
  p.sin_t_over_a = s_div(in, s, a);
}

// A rotated offset in 1/256 pixel, rounded half up.
int32_t fixed_256(Interp& in, Single v) {
  return static_cast<int32_t>(std::floor(host(s_mul(in, v, single_of(256))) + 0.5));
}

// The pen's fraction plus a fixed-point offset: whole pixels moved, the new fraction kept.
int32_t carry(int32_t fixed, uint8_t frac, uint8_t& new_frac) {
  // The mask and the shift both round down, so negative offsets carry too: with frac 128, 384 (1.5
  // pixels) gives 1 + 1 = 2 and -384 gives -2 + 1 = -1, each leaving fraction 0.
  int32_t sum = static_cast<int32_t>(frac) + (fixed & 0xFF);
  new_frac = static_cast<uint8_t>(sum & 0xFF);
  return (fixed >> 8) + (sum >> 8);
}

void finish_move(Interp& in, Point target, uint8_t fx, uint8_t fy) {
  GraphicsState& g = in.gfx;
  // Drawn before LastPoint changes, because the line starts there.
  if (!g.pen.no_draw) draw_line(in, g.LastPoint.x, g.LastPoint.y, target.x, target.y);
  if (!g.pen.no_update) {
    g.LastPoint = target;
    g.pen.frac_x = fx;
    g.pen.frac_y = fy;
  }
  // B and N apply to one move, whether absolute or relative.
  g.pen.no_draw = g.pen.no_update = false;
}

// Raises Overflow instead of saturating. draw_relative calls it before finish_move, so a target
// out of range draws nothing and leaves the pen where it was.
int16_t clamp16(int32_t v) {
  if (v < -32768 || v > 32767) raise_error(Err::Overflow);
  return static_cast<int16_t>(v);
}

void move(DrawCtx& c, int32_t dx, int32_t dy) {
  draw_relative(c.in, dx, dy);
}

// Without a number the argument is 1, so a bare U moves one unit; a negative number reverses the
// direction.
void cmd_u(DrawCtx& c, MacroScanner&, MacroArg a) {
  move(c, 0, -a.value);
}
void cmd_d(DrawCtx& c, MacroScanner&, MacroArg a) {
  move(c, 0, a.value);
}
void cmd_l(DrawCtx& c, MacroScanner&, MacroArg a) {
  move(c, -a.value, 0);
}
void cmd_r(DrawCtx& c, MacroScanner&, MacroArg a) {
  move(c, a.value, 0);
}
void cmd_e(DrawCtx& c, MacroScanner&, MacroArg a) {
  move(c, a.value, -a.value);
}
void cmd_f(DrawCtx& c, MacroScanner&, MacroArg a) {
  move(c, a.value, a.value);
}
void cmd_g(DrawCtx& c, MacroScanner&, MacroArg a) {
  move(c, -a.value, a.value);
}
void cmd_h(DrawCtx& c, MacroScanner&, MacroArg a) {
  move(c, -a.value, -a.value);
}

void require_comma(MacroScanner& sc) {
  if (sc.next_char() != ',') macro_illegal();
}

void cmd_m(DrawCtx& c, MacroScanner& sc, MacroArg) {
  int first = sc.next_char();
  if (first == kMacroNone) macro_illegal();
  sc.unget();
  // The sign of X alone decides: M+5,10 moves by (5, 10), while M5,-10 goes to the point (5, -10).
  const bool relative = first == '+' || first == '-';
  int16_t x = sc.number();
  require_comma(sc);
  int16_t y = sc.number();
  if (relative) {
    move(c, x, y);
    return;
  }
  finish_move(c.in, Point{x, y}, 128, 128);  // a physical point: no view, window, scale or turn
}

void cmd_a(DrawCtx& c, MacroScanner&, MacroArg a) {
  if (!a.present || a.value < 0 || a.value > 3) macro_illegal();
  set_angle(c.in, a.value * 90);
}

void cmd_t(DrawCtx& c, MacroScanner& sc, MacroArg) {
  if (sc.next_char() != 'A') macro_illegal();
  MacroArg a = macro_read_arg(sc);
  if (!a.present || a.value < -360 || a.value > 360) macro_illegal();
  // A negative angle becomes its positive equivalent: -90 is stored as 270.
  set_angle(c.in, a.value < 0 ? a.value + 360 : a.value);
}

void cmd_b(DrawCtx& c, MacroScanner&, MacroArg) {
  c.in.gfx.pen.no_draw = true;
}
void cmd_n(DrawCtx& c, MacroScanner&, MacroArg) {
  c.in.gfx.pen.no_update = true;
}

uint8_t colour_number(int16_t n) {
  if (n < 0 || n > 255) macro_illegal();
  return static_cast<uint8_t>(n);
}

void cmd_c(DrawCtx& c, MacroScanner&, MacroArg a) {
  if (!a.present) macro_illegal();
  // Kept in the pen too, because the next DRAW takes its starting colour from here.
  c.in.gfx.pen.colour = colour_number(a.value);
  set_drawing_colour(c.in, colour_number(a.value));
}

void cmd_s(DrawCtx& c, MacroScanner&, MacroArg a) {
  if (!a.present || a.value < 1 || a.value > 255) macro_illegal();
  c.in.gfx.pen.scale = static_cast<uint8_t>(a.value);
}

void cmd_p(DrawCtx& c, MacroScanner& sc, MacroArg) {
  MacroArg paint = macro_read_arg(sc);
  if (!paint.present) macro_illegal();
  require_comma(sc);
  MacroArg border = macro_read_arg(sc);
  if (!border.present) macro_illegal();
  const uint8_t drawing = c.in.gfx.colour;
  paint_fill(c.in, c.in.gfx.LastPoint, colour_number(paint.value), colour_number(border.value));
  set_drawing_colour(c.in, drawing);  // the lines after P keep their colour
}

void run_string(DrawCtx& c, MacroString s);

void cmd_x(DrawCtx& c, MacroScanner& sc, MacroArg) {
  Interp& in = c.in;
  stack_check(in, kSubstringStack);
  StringDesc s = sc.string_variable();
  // The position of the string being left is kept on the machine stack, as X nests.
  push_word(in, sc.string().addr);
  push_word(in, sc.string().left);
  run_string(c, MacroString{s.addr, s.len});
  // The two words are dropped unread: run_string takes its MacroString by value, so the inner run
  // does not disturb the outer scanner's position.
  in.SP = static_cast<uint16_t>(in.SP + 4);
}

// The flag makes macro_command read a number before the handler runs. M, T, X and P parse their
// own arguments and B and N take none, so the 5 in B5 is looked up as a command and raises error
// 5.
constexpr MacroEntry<DrawCtx> kDrawTable[] = {
    {'U', true, cmd_u},  {'D', true, cmd_d},  {'L', true, cmd_l},  {'R', true, cmd_r},
    {'M', false, cmd_m}, {'E', true, cmd_e},  {'F', true, cmd_f},  {'G', true, cmd_g},
    {'H', true, cmd_h},  {'A', true, cmd_a},  {'T', false, cmd_t}, {'B', false, cmd_b},
    {'N', false, cmd_n}, {'X', false, cmd_x}, {'C', true, cmd_c},  {'S', true, cmd_s},
    {'P', false, cmd_p},
};

void run_string(DrawCtx& c, MacroString s) {
  MacroScanner sc(c.in, s);
  while (macro_command(sc, std::span<const MacroEntry<DrawCtx>>(kDrawTable), c)) {
  }
}

}  // namespace

void draw_relative(Interp& in, int32_t dx, int32_t dy) {
  GraphicsState& g = in.gfx;
  DrawPen& p = g.pen;
  if (p.scale) {
    // The scale counts quarters: S4 changes nothing, and S6 turns 5 into 30 / 4 = 7 and -5 into
    // -7.
    dx = dx * p.scale / 4;  // truncated toward zero
    dy = dy * p.scale / 4;
  }
  uint8_t fx = p.frac_x, fy = p.frac_y;
  // Both are zero only until an angle is set, since a sine and cosine never vanish together; until
  // then moves are whole pixels and the fractions stay as they are.
  if (!(is_zero(p.cos_t) && is_zero(p.sin_t_over_a))) {
    Single x = single_of(dx), y = single_of(dy);
    Single rx = s_add(in, s_mul(in, x, p.cos_t), s_mul(in, y, p.sin_t_over_a));
    Single ry = s_add(in, s_mul(in, y, p.cos_t), s_mul(in, x, p.minus_a_sin_t));
    dx = carry(fixed_256(in, rx), p.frac_x, fx);
    dy = carry(fixed_256(in, ry), p.frac_y, fy);
  }
  Point target{clamp16(g.LastPoint.x + dx), clamp16(g.LastPoint.y + dy)};
  finish_move(in, target, fx, fy);
}

void stmt_draw(Interp& in) {
  require_graphics(in);
  // Clears a B or N that no move followed in an earlier string.
  in.gfx.pen.no_draw = in.gfx.pen.no_update = false;
  uint16_t desc = eval_string(in);
  StringDesc s = string_at(in, desc);
  const int16_t pen = in.gfx.pen.colour;
  set_drawing_colour(in, pen < 0 ? graphics_foreground(in) : static_cast<uint8_t>(pen));
  DrawCtx c{in};
  run_string(c, MacroString{s.addr, s.len});
  // Freed only after the run, since the scanner reads the characters from the Workspace as it
  // goes.
  string_free_temp(in, desc);
}

}  // namespace tarvic::graphics
