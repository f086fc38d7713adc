// CIRCLE.
#include "graphics/circle.h"

#include <utility>

#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "graphics/coordinates.h"
#include "graphics/display_link.h"
#include "graphics/line.h"
#include "graphics/statement_args.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/math.h"
#include "values/number_convert.h"

namespace tarvic::graphics {

namespace {

// Draws circles, ellipses, arcs and pies. stmt_circle reads the arguments into a CircleShape,
// turning each angle into the parameter P, and draw_circle walks one octant and mirrors every
// point into the other seven. A point's P, compared with the shape's p1 and p2, decides whether it
// is drawn, so angle_parameter and the mirrored plot calls must number the octants alike.
constexpr Single kHalfRoot2{0x803504F3u};   // 0.70710677
constexpr Single kFourOverPi{0x8122F983u};  // 1.2732395
constexpr Single k256{0x89000000u};         // 256
constexpr Single kEight{0x84000000u};       // 8: a full turn in octants

struct Angle {
  Single theta;
  bool radius_line = false;  // the angle was negative
};

Angle read_angle(Interp& in) {
  Single t = number_to_single(in, eval_number(in));
  Angle a;
  a.radius_line = is_negative(t);
  a.theta = single_abs(t);
  return a;
}

// The 8.8 aspect of the mode, or of an explicit ratio.
void set_aspect(Interp& in, CircleShape& s, const Single* explicit_aspect) {
  if (!explicit_aspect) {
    machine::Aspect a = ops().gfx_aspect(in.layer);
    s.swap = a.numerator >= 256;
    s.aspect = s.swap ? a.denominator : a.numerator;
    return;
  }
  Single a = *explicit_aspect;
  if (single_compare(a, kSingleOne) == 0) {
    s.aspect = 256;
    return;
  }
  // Ratios above 1 are inverted, so the factor shrinks one axis and never enlarges the other: 2
  // gives swap with aspect 128, and 0.5 gives 128 without swap.
  if (single_compare(a, kSingleOne) > 0) {
    s.swap = true;
    a = s_div(in, kSingleOne, a);
  }
  s.aspect = s_cint(s_mul(in, a, k256));
}

}  // namespace

int16_t octant_length(int16_t radius) {
  return s_cint(single_mul(int_to_single(radius), kHalfRoot2).value);
}

// Adding 128 rounds halves up for the non-negative offsets draw_circle passes: 5 at aspect 128
// gives 768 / 256 = 3.
int32_t scale_offset(int32_t v, int32_t aspect) {
  if (aspect == 256) return v;
  if (aspect == 0) return 0;
  return (aspect * v + 128) / 256;
}

// Finds the octant k, then measures along it by |sin| or |cos|, added to or taken from a multiple
// of L so that P keeps growing with the angle. For radius 100, L is 71; theta 1 falls in octant 1
// and gives 142 - 54.03, rounded to 88.
int32_t angle_parameter(Interp& in, Single theta, int16_t radius, int16_t l) {
  Single k_real = single_fix(s_mul(in, theta, kFourOverPi));
  // Tested before the conversion to an integer, so a huge angle is an illegal function call and
  // not an overflow.
  if (single_compare(k_real, kEight) >= 0) raise_error(Err::IllegalFunctionCall);
  int32_t k = s_cint(k_real);
  Single r = int_to_single(radius);
  Single s = s_mul(in, r, single_abs(checked(in, math_sin(theta))));
  Single c = s_mul(in, r, single_abs(checked(in, math_cos(theta))));
  auto times = [](int n, int16_t v) { return int_to_single_wide(n * int32_t{v}); };
  Single p;
  switch (k) {
    case 0:
      p = s;
      break;
    case 1:
      p = s_sub(in, times(2, l), c);
      break;
    case 2:
      p = s_add(in, times(2, l), c);
      break;
    case 3:
      p = s_sub(in, times(4, l), s);
      break;
    case 4:
      p = s_add(in, times(4, l), s);
      break;
    case 5:
      p = s_sub(in, times(6, l), c);
      break;
    case 6:
      p = s_add(in, times(6, l), c);
      break;
    default:
      p = s_sub(in, times(8, l), s);
      break;
  }
  return s_cint(p);
}

void draw_circle(Interp& in, const CircleShape& s) {
  const machine::MachineOps& o = ops();
  machine::MachineLayer& m = in.layer;
  const int32_t l = s.octant_length;
  bool start_drawn = false, end_drawn = false;
  auto plot = [&](int32_t dx, int32_t dy, int32_t p) {
    int32_t x = s.centre.x + dx, y = s.centre.y + dy;
    if (p == s.p1 && s.start_line) {
      // Neighbouring octants share a P where they meet, as 2L - y and 2L + y do at y = 0, so the
      // flag keeps the radius line from being drawn twice.
      if (!start_drawn) {
        draw_line(in, s.centre.x, s.centre.y, static_cast<int16_t>(x), static_cast<int16_t>(y));
        start_drawn = true;
      }
      return;
    }
    if (p == s.p2 && s.end_line) {
      if (!end_drawn) {
        draw_line(in, s.centre.x, s.centre.y, static_cast<int16_t>(x), static_cast<int16_t>(y));
        end_drawn = true;
      }
      return;
    }
    // A wrapped arc crosses angle 0: with p1 at 100 and p2 at 450 it covers 0 to 100 and 450 to
    // 8L.
    bool on_arc = s.wrap ? (p <= s.p1 || p >= s.p2) : (p >= s.p1 && p <= s.p2);
    if (!on_arc || !point_inside(in, x, y)) return;
    o.gfx_map_point(m, static_cast<int16_t>(x), static_cast<int16_t>(y));
    o.gfx_write_pixel(m);
  };
  circle_octant(s.radius, [&](int32_t x, int32_t y) {
    int32_t hx = x, vx = x, hy = y, vy = y;
    if (s.swap) {
      hx = scale_offset(x, s.aspect);
      hy = scale_offset(y, s.aspect);
    } else {
      vx = scale_offset(x, s.aspect);
      vy = scale_offset(y, s.aspect);
    }
    // Screen Y grows downward, so negative offsets lie above the centre and P runs anticlockwise.
    // With L = 71, y = 10 gives P 10, 132, 152, 274, 294, 416, 436 and 558 in turn.
    plot(hx, -vy, y);
    plot(hy, -vx, 2 * l - y);
    plot(-hy, -vx, 2 * l + y);
    plot(-hx, -vy, 4 * l - y);
    plot(-hx, vy, 4 * l + y);
    plot(-hy, vx, 6 * l - y);
    plot(hy, vx, 6 * l + y);
    plot(hx, vy, 8 * l - y);
  });
}

void stmt_circle(Interp& in) {
  require_graphics(in);
  GraphicsState& g = in.gfx;
  CircleShape s;
  s.centre = parse_first_point(in);
  expect_char(in, ',');
  Single radius = number_to_single(in, eval_number(in));
  if (is_negative(radius)) raise_error(Err::IllegalFunctionCall);
  if (g.window_active) radius = s_mul(in, radius, g.sx);
  s.radius = s_cint(radius);
  s.octant_length = octant_length(s.radius);
  uint8_t colour = graphics_foreground(in);
  Angle start, end;
  bool has_start = false, has_end = false, has_aspect = false;
  Single aspect;
  if (next_position(in)) {
    colour = optional_colour(in, colour);
    if (next_position(in)) {
      // An argument left empty keeps its default: CIRCLE (50,50),20,,,,2 sets only the aspect.
      if (current_char(in) != ',' && !at_statement_end(in)) {
        start = read_angle(in);
        has_start = true;
      }
      if (next_position(in)) {
        if (current_char(in) != ',' && !at_statement_end(in)) {
          end = read_angle(in);
          has_end = true;
        }
        if (next_position(in)) {
          aspect = number_to_single(in, eval_number(in));
          has_aspect = true;
        }
      }
    }
  }
  set_aspect(in, s, has_aspect ? &aspect : nullptr);
  // The default arc is the whole turn: 0 to 8L, without computing the parameter of 2 pi.
  s.p1 = has_start ? angle_parameter(in, start.theta, s.radius, s.octant_length) : 0;
  s.p2 = has_end ? angle_parameter(in, end.theta, s.radius, s.octant_length)
                 : 8 * int32_t{s.octant_length};
  s.start_line = start.radius_line;
  s.end_line = end.radius_line;
  // The radius lines change places with their parameters, so each stays at its own end of the arc.
  if (s.p1 > s.p2) {
    std::swap(s.p1, s.p2);
    std::swap(s.start_line, s.end_line);
    s.wrap = true;
  }
  if (s.p1 == s.p2 && (s.start_line || s.end_line)) s.start_line = s.end_line = true;
  set_drawing_colour(in, colour);
  g.line_style = 0xFFFF;
  draw_circle(in, s);
  // Set after drawing, so a following STEP counts from the centre, whatever the radius lines left
  // here.
  g.LastPoint = g.line_end = s.centre;
}

}  // namespace tarvic::graphics
