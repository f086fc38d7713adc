/*
 * Turns SOUND, BEEP and NOISE into sound_call requests to the machine layer. Arguments are read
 * and checked first; a zero duration becomes a Stop, while others are scaled to a count and
 * queued, after which Start sets the player going. SOUND and BEEP share queue_and_start, which
 * waits for silence before it queues; NOISE queues at once. A refused queue or switch request
 * becomes error 5 through check.
 */
#include "console/sound_statements.h"

#include "core/error.h"
#include "core/event_traps.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "machine/sound.h"
#include "values/arith_single.h"
#include "values/eval.h"
#include "values/number_convert.h"

namespace tarvic {

namespace req = machine::soundreq;

namespace {

constexpr uint16_t kBeepFrequency = 800, kBeepDuration = 128;

// The duration's count: the duration times `factor` in single precision, 65535 from 65536 up;
// 32768..65535 as they are, -32768..-1 as 65536 plus them, below that error 6.
uint16_t scaled_count(const Number& duration, int16_t factor) {
  SingleResult d = to_single(duration);
  SingleResult p = single_mul(d.value, int_to_single(factor));
  // The cap is tested on the single value because 65536 has no 16-bit form: with factor 22, a
  // duration of 2979 gives 65538 and so 65535, while 2978 gives 65516 as it is.
  if (single_compare(p.value, int_to_single_wide(65536)) >= 0) return 0xFFFF;
  IntResult r = to_address_int(Number::single(p.value));
  if (r.status != NumStatus::Ok) raise_error(Err::Overflow);
  return static_cast<uint16_t>(r.value);
}

// Below `limit` (negative durations pass), else error 5.
void check_below(const Number& duration, int32_t limit) {
  if (single_compare(to_single(duration).value, int_to_single_wide(limit)) >= 0)
    raise_error(Err::IllegalFunctionCall);
}

bool is_zero_number(const Number& n) {
  return single_compare(to_single(n).value, int_to_single(0)) == 0;
}

void check(const machine::SoundResult& r) {
  if (r.failed) raise_error(Err::IllegalFunctionCall);
}

// ON (0xFF) or OFF (0) after the keyword; -1 when neither follows.
int on_off(Interp& in) {
  uint8_t c = current_char(in);
  // The keyword is consumed just when it matches, so on -1 the caller reads the same text as its
  // first argument.
  if (c != tok::On && c != tok::Off) return -1;
  next_char(in);
  return c == tok::On ? 0xFF : 0;
}

// SOUND and BEEP: wait for silence, queue, start the player.
void queue_and_start(Interp& in, uint8_t voice, uint16_t frequency, uint16_t count,
                     uint16_t volume) {
  while (sound_busy(in)) {
    // A break during the wait gives up the statement with nothing queued.
    if (!sound_wait(in)) return;
  }
  check(sound_call(in, req::QueueNote, voice, frequency, count, volume));
  sound_call(in, req::Start);
}

}  // namespace

machine::SoundResult sound_call(Interp& in, int code, uint8_t voice, uint16_t a, uint16_t b,
                                uint16_t c) {
  machine::SoundRequest r;
  r.code = code;
  r.voice = voice;
  r.args[0] = a;
  r.args[1] = b;
  r.args[2] = c;
  return machine::machine_ops().sound_request(in.layer, r);
}

bool sound_busy(Interp& in) {
  return sound_call(in, req::Busy).value != 0;
}

bool sound_wait(Interp& in) {
  platform::idle_wait(in.machine);
  // event_poll runs only when the attention flag is up; its false answer is what ends a wait.
  return !(in.layer.attention && !event_poll(in));
}

void stmt_sound(Interp& in) {
  if (int s = on_off(in); s >= 0) {
    sound_call(in, req::Stop);
    check(sound_call(in, req::SelectSource, 0, static_cast<uint16_t>(s)));
    return;
  }
  int16_t frequency = eval_int(in);
  expect_char(in, ',');
  Number duration = eval_number(in);
  uint16_t volume = req::NoVolume;
  uint8_t voice = 0;
  if (current_char(in) == ',') {
    // next_char returns the character after the comma; a second comma there skips the volume, so
    // SOUND 440,18,,1 keeps NoVolume and picks voice 1.
    if (next_char(in) != ',') volume = static_cast<uint16_t>(eval_int(in));
    if (current_char(in) == ',') {
      next_char(in);
      int16_t v = eval_int(in);
      if (v < 0 || v > 2) raise_error(Err::IllegalFunctionCall);
      voice = static_cast<uint8_t>(v);
    }
  }
  check_below(duration, 131072);
  // Zero stops the sound and queues nothing; the voice has been range-checked by now.
  if (is_zero_number(duration)) {
    sound_call(in, req::Stop);
    return;
  }
  uint16_t count = scaled_count(duration, 22);
  queue_and_start(in, voice, static_cast<uint16_t>(frequency), count, volume);
}

void stmt_beep(Interp& in) {
  if (int s = on_off(in); s >= 0) {
    check(sound_call(in, req::BeepSwitch, 0, static_cast<uint16_t>(s)));
    return;
  }
  console_beep(in);
}

void console_beep(Interp& in) {
  queue_and_start(in, 0, kBeepFrequency, kBeepDuration, req::NoVolume);
}

void stmt_noise(Interp& in) {
  int16_t mask = eval_int(in);
  expect_char(in, ',');
  int16_t period = eval_int(in);
  expect_char(in, ',');
  Number duration = eval_number(in);
  check_below(duration, 65536);
  // Zero is handled before mask and period are tested, so NOISE 9,99,0 stops the sound and raises
  // no error.
  if (is_zero_number(duration)) {
    sound_call(in, req::Stop);
    return;
  }
  if (mask < 0 || mask > 7 || period < 0 || period > 31 ||
      in.layer.sound.mode != machine::SoundState::kGenerator)
    raise_error(Err::IllegalFunctionCall);
  uint16_t count = scaled_count(duration, 32);
  check(sound_call(in, req::QueueNoise, machine::kNoiseVoice, static_cast<uint16_t>(mask),
                   static_cast<uint16_t>(period), count));
  sound_call(in, req::Start);
}

}  // namespace tarvic
