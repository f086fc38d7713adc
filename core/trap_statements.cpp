/*
 * Runs the statements that switch event traps, install their handlers and set the clock, and
 * supplies the values of the clock functions. A switching statement typically reads a source
 * number, checks its range, reads ON, OFF or STOP, and passes a trap table index to the trap
 * calls; some also notify the machine layer. ON source GOSUB works out the same index but stores a
 * program record as its handler. Parsing relies on the shared reader position: each helper starts
 * on the current character and leaves the reader on the one after what it consumed.
 */
#include "core/trap_statements.h"

#include <cmath>
#include <span>

#include "core/error.h"
#include "core/event_traps.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/program_store.h"
#include "core/text_reader.h"
#include "machine/clock_text.h"
#include "machine/machine_layer.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/strings.h"

namespace tarvic {

namespace {

enum class TrapAction : uint8_t { On, Off, Stop };

// The action token is consumed only once it is recognised. The default branch leaves a unset, so
// it depends on raise_error not returning.
TrapAction read_action(Interp& in) {
  TrapAction a;
  switch (current_char(in)) {
    case tok::On:
      a = TrapAction::On;
      break;
    case tok::Off:
      a = TrapAction::Off;
      break;
    case tok::Stop:
      a = TrapAction::Stop;
      break;
    default:
      raise_error(Err::Syntax);
  }
  next_char(in);
  return a;
}

// "(" expression ")", as an integer.
int16_t read_source_number(Interp& in) {
  // The number comes back unchecked, because the valid range differs by source; callers test it
  // before using it as an index.
  expect_char(in, '(');
  int16_t n = eval_int(in);
  expect_char(in, ')');
  return n;
}

void apply(Interp& in, uint8_t e, TrapAction a) {
  switch (a) {
    case TrapAction::On:
      trap_on(in, e);
      break;
    case TrapAction::Off:
      trap_off(in, e);
      break;
    case TrapAction::Stop:
      trap_stop(in, e);
      break;
  }
}

// n = 0 selects all `count` entries of a source from `first`; 1..count selects one.
void apply_numbered(Interp& in, uint8_t first, uint8_t count, int16_t n, TrapAction a) {
  // For KEY(3), first is trap::Key1 and n is 3, so only i = 2 matches and entry Key1 + 2 changes.
  // An n outside 0..count would match nothing and raise no error, hence the range checks in the
  // callers.
  for (uint8_t i = 0; i < count; ++i) {
    if (n == 0 || n == i + 1) apply(in, static_cast<uint8_t>(first + i), a);
  }
}

// A number as host arithmetic sees it, for range checks and rounding.
double host_value(const Number& n) {
  switch (n.type) {
    case ValueType::Integer:
      return n.i;
    case ValueType::Single:
      if (is_zero(n.s)) return 0;
      // 152 is the exponent bias 128 plus the 24 mantissa bits, since the mantissa is taken as a
      // whole number. The single 0x7A23D70A has exponent 122 and mantissa 0xA3D70A = 10737418, and
      // 10737418 * 2^(122 - 152) is about 0.01.
      return (is_negative(n.s) ? -1.0 : 1.0) *
             std::ldexp(static_cast<double>(mantissa(n.s)), static_cast<int>(exponent(n.s)) - 152);
    case ValueType::Double:
      // Here the offset is 128 + 56. A 56-bit mantissa is wider than a host double's 53 bits, so
      // the lowest bits may be rounded.
      if (is_zero(n.d)) return 0;
      return (is_negative(n.d) ? -1.0 : 1.0) *
             std::ldexp(static_cast<double>(mantissa(n.d)), static_cast<int>(exponent(n.d)) - 184);
    default:
      raise_error(Err::TypeMismatch);
  }
}

// A whole number of seconds, rounded as CINT rounds; outside 1..86400 error 5.
uint32_t read_timer_interval(Interp& in) {
  expect_char(in, '(');
  // Halves go up: 0.5 becomes 1 and is accepted, while 86400.5 becomes 86401 and is refused below.
  double v = std::floor(host_value(eval_number(in)) + 0.5);
  expect_char(in, ')');
  if (!(v >= 1 && v <= 86400)) raise_error(Err::IllegalFunctionCall);
  return static_cast<uint32_t>(v);
}

// The string of an assignment to DATE$ or TIME$: "=" then a string expression.
template <typename Setter>
void assign_clock_text(Interp& in, Setter set) {
  expect_char(in, tok::Equal);
  uint16_t desc = eval_string(in);
  StringDesc s = string_at(in, desc);
  // The span looks straight into the Workspace, so the setter has to run before the temporary
  // string is freed.
  std::span<const uint8_t> text(in.ws.data() + s.addr, s.len);
  bool ok = set(in.layer, text);
  string_free_temp(in, desc);
  // Raised only after the free, so a refused date or time does not leave its temporary behind.
  if (!ok) raise_error(Err::IllegalFunctionCall);
}

// Peeks at the byte after a prefix without moving TextPtr, so a test that fails leaves the reader
// where it was.
uint8_t extended_token(const Interp& in) {
  return in.ws.byte(static_cast<uint16_t>(in.TextPtr + 1));
}

}  // namespace

void key_trap_statement(Interp& in) {
  int16_t n = read_source_number(in);
  if (n < 0 || n > 20) raise_error(Err::IllegalFunctionCall);
  TrapAction a = read_action(in);
  // From a program line, ON and OFF are also sent to the machine layer, one request per selected
  // key (20 for n = 0). STOP and direct mode change only the trap state.
  if (in.CurrentLine != kDirectLine && a != TrapAction::Stop) {
    int code = a == TrapAction::On ? machine::keyreq::KeyOn : machine::keyreq::KeyOff;
    for (int k = 1; k <= 20; ++k) {
      if (n == 0 || n == k) machine::key_trap_request(in.layer, code, k);
    }
  }
  apply_numbered(in, trap::Key1, 20, n, a);
}

void stmt_com(Interp& in) {
  int16_t n = read_source_number(in);
  if (n < 0 || n > 2) raise_error(Err::IllegalFunctionCall);
  apply_numbered(in, trap::Com1, 2, n, read_action(in));
}

void stmt_strig(Interp& in) {
  if (current_char(in) != '(') {  // STRIG ON / STRIG OFF: accepted, nothing changes
    uint8_t c = current_char(in);
    if (c != tok::On && c != tok::Off) raise_error(Err::Syntax);
    next_char(in);
    return;
  }
  int16_t n = read_source_number(in);
  // Only 0, 2, 4 and 6 pass; halving them gives entries 0 to 3 from trap::Strig0, so STRIG(6) uses
  // Strig0 + 3.
  if (n < 0 || n > 6 || (n & 1)) raise_error(Err::IllegalFunctionCall);
  uint8_t e = static_cast<uint8_t>(trap::Strig0 + n / 2);
  TrapAction a = read_action(in);
  // A press made before ON must not fire the trap: the latch is read and cleared first.
  if (a == TrapAction::On && !(trap_state(in, e) & trap::Stopped))
    machine::take_button_latch(in.layer, static_cast<unsigned>(n / 2));
  apply(in, e, a);
}

void stmt_timer(Interp& in) {
  // STOP sends no request to the machine layer; it only reaches the trap state through apply.
  TrapAction a = read_action(in);
  if (a == TrapAction::On) machine::timer_request(in.layer, machine::timerreq::On);
  if (a == TrapAction::Off) machine::timer_request(in.layer, machine::timerreq::Off);
  apply(in, trap::Timer, a);
}

void stmt_play_trap(Interp& in) {
  apply(in, trap::Play, read_action(in));
}

void stmt_pen(Interp&) {
  // Raised before the action is read, so PEN OFF fails just as PEN ON does.
  raise_error(Err::DeviceUnavailable);
}

void stmt_motor(Interp&) {
  raise_error(Err::DeviceUnavailable);
}

void stmt_date(Interp& in) {
  assign_clock_text(in, machine::set_date_text);
}

void stmt_time(Interp& in) {
  assign_clock_text(in, machine::set_time_text);
}

bool on_event_gosub(Interp& in) {
  uint8_t c = current_char(in);
  uint8_t e = 0;
  if (c == tok::Key) {
    next_char(in);
    int16_t n = read_source_number(in);
    // Zero is refused here, though KEY(0) ON accepts it as "every key": a handler is set for one
    // entry at a time.
    if (n < 1 || n > 20) raise_error(Err::IllegalFunctionCall);
    e = static_cast<uint8_t>(trap::Key1 + n - 1);
  } else if (c == kPrefixExtStatement && extended_token(in) == tok::xstmt::Com) {
    // Steps from the prefix onto the token's second byte; otherwise next_char would return that
    // byte instead of the "(" after it.
    ++in.TextPtr;
    next_char(in);
    int16_t n = read_source_number(in);
    if (n < 1 || n > 2) raise_error(Err::IllegalFunctionCall);
    e = static_cast<uint8_t>(trap::Com1 + n - 1);
  } else if (c == kPrefixExtStatement && extended_token(in) == tok::xstmt::Timer) {
    ++in.TextPtr;
    next_char(in);
    machine::timer_request(in.layer, machine::timerreq::SetInterval, read_timer_interval(in));
    e = trap::Timer;
  } else if (c == kPrefixExtStatement && extended_token(in) == tok::xstmt::Play) {
    ++in.TextPtr;
    next_char(in);
    int16_t n = read_source_number(in);
    if (n < 1 || n > 255) raise_error(Err::IllegalFunctionCall);
    in.layer.play_threshold = static_cast<uint8_t>(n);
    e = trap::Play;
  } else if (c == kPrefixFunction && extended_token(in) == tok::fn::Strig) {
    ++in.TextPtr;
    next_char(in);
    int16_t n = read_source_number(in);
    if (n < 0 || n > 6 || (n & 1)) raise_error(Err::IllegalFunctionCall);
    e = static_cast<uint8_t>(trap::Strig0 + n / 2);
  } else if (c == kPrefixFunction && extended_token(in) == tok::fn::Pen) {
    raise_error(Err::DeviceUnavailable);
  } else {
    return false;
  }
  if (current_char(in) != tok::Gosub) raise_error(Err::Syntax);
  next_char(in);
  LineNumberRef ref = read_line_number(in);
  uint16_t record = 0;
  if (ref.pointer) {
    // The pointer holds the address of the byte before the record, so adding 1 gives the record
    // without a search.
    record = static_cast<uint16_t>(ref.value + 1);
  } else if (ref.value != 0) {
    LineSearch s = find_line(in, ref.value);
    if (s.kind != LineSearch::Found) raise_error(Err::UndefinedLine);
    record = s.rec;
  }
  // Reached only after the source, GOSUB and line have passed their checks, so an error above
  // leaves the previous handler in place.
  set_trap_handler(in, e, record);
  return true;
}

Number timer_function(Interp& in) {
  constexpr Single kHundredth{0x7A23D70Au};  // 0.01
  // A day has 8,640,000 hundredths, too many for a 16-bit integer, hence the wide conversion; the
  // count is below 2^24, so a single holds it exactly before the multiplication.
  uint32_t c = machine::timer_hundredths(in.machine.clock.time());
  return Number::single(single_mul(int_to_single_wide(static_cast<int32_t>(c)), kHundredth).value);
}

std::array<char, 10> date_function(Interp& in) {
  return machine::date_text(in.machine.clock.date());
}

std::array<char, 8> time_function(Interp& in) {
  return machine::time_text(in.machine.clock.time());
}

// N is the exact text length, 10 for the date and 8 for the time, with no terminating zero
// counted.
template <size_t N>
Value text_value(Interp& in, const std::array<char, N>& text) {
  return string_value(
      string_from_bytes(in, reinterpret_cast<const uint8_t*>(text.data()), uint16_t{N}));
}

Value fn_timer(Interp& in, FnArgs&) {
  Value v;
  v.type = ValueType::Single;
  v.num = timer_function(in);
  return v;
}

Value fn_date(Interp& in, FnArgs&) {
  return text_value(in, date_function(in));
}

Value fn_time(Interp& in, FnArgs&) {
  return text_value(in, time_function(in));
}

}  // namespace tarvic
