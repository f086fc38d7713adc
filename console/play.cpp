/*
 * Turns up to three music strings, one per voice, into notes, rests and gaps in the sound queues.
 * Each voice reads from its own stack of strings, and the voices are filled in turn until their
 * queues are full or their strings end, so a statement can hold more than the queues do. When
 * nothing more fits, the player is started and waited for, and the refused command runs again.
 * Settings such as tempo and octave stay in in.play for later statements; stacks and held gaps are
 * cleared at each start.
 */
#include "console/play.h"

#include <array>
#include <span>

#include "console/sound_statements.h"
#include "core/control_flow.h"
#include "core/error.h"
#include "core/interp.h"
#include "core/keywords.h"
#include "core/text_reader.h"
#include "core/trap_statements.h"
#include "graphics/macro_scanner.h"
#include "machine/sound.h"
#include "values/eval.h"
#include "values/eval_arith.h"
#include "values/number_convert.h"
#include "values/strings.h"

namespace tarvic {

namespace req = machine::soundreq;

namespace {

// Octave 6, C to B, in Hz.
constexpr std::array<uint16_t, 12> kOctave6 = {4186, 4435, 4699, 4978, 5274, 5588,
                                               5920, 6272, 6645, 7040, 7459, 7902};
// Semitones of A-G from C.
constexpr std::array<uint8_t, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};
constexpr uint32_t kWholeNoteUnits = 96000;  // base = 96000 / (tempo x length)

// Built anew for each command in feed, so `full` always starts false.
struct PlayCtx {
  Interp& in;
  uint8_t voice;
  bool full = false;  // the command found the queue full: it is put back
  PlayVoice& v() { return in.play.voice[voice]; }
};

// Needs octave 0 to 6 and semitone 0 to 11. Each octave down halves the table value, and the last
// bit shifted out rounds it: octave 5 with semitone 1 gives 4435 / 2 = 2218. Octave 6 returns
// early because shift - 1 would wrap.
uint16_t note_frequency(unsigned octave, unsigned semitone) {
  uint32_t t = kOctave6[semitone];
  unsigned shift = 6 - octave;
  if (shift == 0) return static_cast<uint16_t>(t);
  return static_cast<uint16_t>((t >> shift) + ((t >> (shift - 1)) & 1));  // rounded
}

// Range checks see the argument after this cut to eight bits, so 257 counts as 1.
uint8_t low_byte(int16_t n) {
  return static_cast<uint8_t>(n);
}

// The markers that start this statement's voices together (the generator mode only).
void queue_markers(PlayCtx& c) {
  Interp& in = c.in;
  // Once per statement, ahead of its first note or rest. The flag is set before the loop, so a
  // wait that gives up is not followed by a second set of markers.
  if (in.play.markers_queued) return;
  in.play.markers_queued = true;
  for (uint8_t v = 0; v < 3; ++v) {
    while (sound_call(in, req::QueueSync, v).failed) {
      sound_call(in, req::Start);
      if (!sound_wait(in)) return;
    }
  }
}

// Queues a note or rest of `units`; false when the queue is full (nothing was queued).
bool queue(PlayCtx& c, uint16_t frequency, uint16_t units) {
  machine::SoundResult r =
      sound_call(c.in, req::QueueNote, c.voice, frequency, units, c.v().volume);
  if (!r.failed) return true;
  if (r.code == req::QueueFull) {
    c.full = true;
    return false;
  }
  raise_error(Err::IllegalFunctionCall);
}

// Leaves c.full alone when the queue is full: the note before the gap is already queued, and
// putting the command back would play it twice.
bool queue_gap(PlayCtx& c, uint16_t units) {
  machine::SoundResult r = sound_call(c.in, req::QueueGap, c.voice, units);
  if (!r.failed) return true;
  if (r.code != req::QueueFull) raise_error(Err::IllegalFunctionCall);
  return false;
}

// Dots are read through next_char, which has taken the character after them: give it back.
uint32_t read_dots(MacroScanner& sc, uint32_t base) {
  // Each dot adds half of the previous addition: a base of 200 becomes 300 with one dot and 350
  // with two.
  uint32_t d = base, add = base;
  for (;;) {
    int ch = sc.next_char();
    if (ch != '.') {
      if (ch != kMacroNone) sc.unget();
      return d;
    }
    add /= 2;
    d += add;
    if (d > 0xFFFF) raise_error(Err::IllegalFunctionCall);
  }
}

// Neither factor may be 0; the ranges of T and L see to that. T120 with length 4 gives 96000 / 480
// = 200 units, and T32 with length 1 gives the longest base, 3000.
uint32_t base_units(const PlayVoice& v, unsigned length) {
  return kWholeNoteUnits / (uint32_t{v.tempo} * length);
}

// A note (frequency > 0) or a rest (0) of `length` with the dots that follow.
void play_note(PlayCtx& c, MacroScanner& sc, uint16_t frequency, unsigned length) {
  PlayVoice& v = c.v();
  uint32_t d = read_dots(sc, base_units(v, length));
  if (d == 0) return;  // too short to queue
  if (c.in.layer.sound.mode == machine::SoundState::kGenerator) queue_markers(c);
  if (frequency == 0) {
    queue(c, 0, static_cast<uint16_t>(d));
    return;
  }
  // Splits the duration into sound and silence: 200 units become 175 and 25 in normal style, 150
  // and 50 in staccato, and stay whole in legato. Both divisions round down, so 5 units in normal
  // style give 4 and no gap.
  uint32_t sound = d, gap = 0;
  if (v.articulation == PlayVoice::kNormal) {
    sound = d * 7 / 8;
    gap = d / 8;
  } else if (v.articulation == PlayVoice::kStaccato) {
    sound = d * 3 / 4;
    gap = d / 4;
  }
  if (sound == 0) sound = 1;
  if (!queue(c, frequency, static_cast<uint16_t>(sound))) return;
  // A gap that found no room is held in the voice, and feed queues it before the next command.
  if (gap && !queue_gap(c, static_cast<uint16_t>(gap))) v.gap = static_cast<uint16_t>(gap);
}

// A length after a note: digits or "=" name; otherwise the default.
unsigned note_length(PlayCtx& c, MacroScanner& sc) {
  int ch = sc.next_char();
  if (ch == kMacroNone) return c.v().length;
  // The character was only peeked at: number() must read the first digit or the "=" itself, and
  // anything else belongs to the dots or the next command.
  sc.unget();
  if (!(ch >= '0' && ch <= '9') && ch != '=') return c.v().length;
  uint8_t n = low_byte(sc.number());
  if (n < 1 || n > 64) raise_error(Err::IllegalFunctionCall);
  return n;
}

void cmd_letter(PlayCtx& c, MacroScanner& sc, char letter) {
  int semitone = kLetterSemitone[static_cast<unsigned>(letter - 'A')];
  int ch = sc.next_char();
  if (ch == '#' || ch == '+') {
    // B sharp would be semitone 12, past the end of kOctave6, as C flat would be -1 below. E sharp
    // and F flat are refused too.
    if (letter == 'B' || letter == 'E') raise_error(Err::IllegalFunctionCall);
    ++semitone;
  } else if (ch == '-') {
    if (letter == 'C' || letter == 'F') raise_error(Err::IllegalFunctionCall);
    --semitone;
  } else if (ch != kMacroNone) {
    sc.unget();
  }
  unsigned length = note_length(c, sc);
  play_note(c, sc, note_frequency(c.v().octave, static_cast<unsigned>(semitone)), length);
}

template <char L>
void cmd_note(PlayCtx& c, MacroScanner& sc, MacroArg) {
  cmd_letter(c, sc, L);
}

void cmd_n(PlayCtx& c, MacroScanner& sc, MacroArg a) {
  if (!a.present) raise_error(Err::IllegalFunctionCall);
  uint8_t n = low_byte(a.value);
  if (n > 84) raise_error(Err::IllegalFunctionCall);
  // N0 is a rest. The others count semitones from C of octave 0: N34 is octave 2, semitone 9,
  // which is 440 Hz.
  uint16_t f = n == 0 ? 0 : note_frequency((n - 1u) / 12, (n - 1u) % 12);
  play_note(c, sc, f, c.v().length);
}

uint8_t required(MacroArg a, unsigned lo, unsigned hi) {
  uint8_t n = low_byte(a.value);
  if (!a.present || n < lo || n > hi) raise_error(Err::IllegalFunctionCall);
  return n;
}

void cmd_o(PlayCtx& c, MacroScanner&, MacroArg a) {
  c.v().octave = required(a, 0, 6);
}
// At the lowest octave this does nothing, where O with a number out of range is an error.
void cmd_down(PlayCtx& c, MacroScanner&, MacroArg) {
  if (c.v().octave > 0) --c.v().octave;
}
void cmd_up(PlayCtx& c, MacroScanner&, MacroArg) {
  if (c.v().octave < 6) ++c.v().octave;
}
void cmd_l(PlayCtx& c, MacroScanner&, MacroArg a) {
  c.v().length = required(a, 1, 64);
}
void cmd_t(PlayCtx& c, MacroScanner&, MacroArg a) {
  c.v().tempo = required(a, 32, 255);
}
void cmd_p(PlayCtx& c, MacroScanner& sc, MacroArg a) {
  uint8_t n = required(a, 0, 64);
  if (n == 0) return;
  play_note(c, sc, 0, n);
}
// The value is not range-checked here; it goes along with each later note. V without a number
// returns to kNoVolume.
void cmd_v(PlayCtx& c, MacroScanner&, MacroArg a) {
  c.v().volume = a.present ? static_cast<uint16_t>(a.value) : PlayVoice::kNoVolume;
}

// F and B set one choice shared by the three voices, and the last one run before feeding ends
// decides whether the statement waits. N, L and S change this voice only.
void cmd_m(PlayCtx& c, MacroScanner& sc, MacroArg) {
  switch (sc.next_char()) {
    case 'F':
      c.in.play.background = false;
      return;
    case 'B':
      c.in.play.background = true;
      return;
    case 'N':
      c.v().articulation = PlayVoice::kNormal;
      return;
    case 'L':
      c.v().articulation = PlayVoice::kLegato;
      return;
    case 'S':
      c.v().articulation = PlayVoice::kStaccato;
      return;
    default:
      raise_error(Err::IllegalFunctionCall);
  }
}

// The number comes after the second letter, so the table reads no argument for Q and it is fetched
// here.
void cmd_q(PlayCtx& c, MacroScanner& sc, MacroArg) {
  int which = sc.next_char();
  if (which != 'S' && which != 'P') raise_error(Err::IllegalFunctionCall);
  MacroArg a = macro_read_arg(sc);
  if (!a.present) raise_error(Err::IllegalFunctionCall);
  sound_call(c.in, which == 'S' ? req::EnvelopeShape : req::EnvelopePeriod, 0,
             static_cast<uint16_t>(a.value));
}

// The new string is read first, then the outer one goes on after the X. The depth limit ends a
// string that names itself.
void cmd_x(PlayCtx& c, MacroScanner& sc, MacroArg) {
  StringDesc s = sc.string_variable();
  PlayVoice& v = c.v();
  if (v.depth >= PlayVoice::kStackDepth) raise_error(Err::OutOfMemory);
  v.stack[v.depth++] = MacroString{s.addr, s.len};
}

constexpr MacroEntry<PlayCtx> kPlayTable[] = {
    {'A', false, cmd_note<'A'>}, {'B', false, cmd_note<'B'>}, {'C', false, cmd_note<'C'>},
    {'D', false, cmd_note<'D'>}, {'E', false, cmd_note<'E'>}, {'F', false, cmd_note<'F'>},
    {'G', false, cmd_note<'G'>}, {'N', true, cmd_n},          {'O', true, cmd_o},
    {'<', false, cmd_down},      {'>', false, cmd_up},        {'L', true, cmd_l},
    {'T', true, cmd_t},          {'P', true, cmd_p},          {'V', true, cmd_v},
    {'M', false, cmd_m},         {'Q', false, cmd_q},         {'X', false, cmd_x},
};

enum class Fed { Progress, Full, Finished };

// One command of a voice's strings; a command that found the queue full is put back.
Fed feed(Interp& in, uint8_t voice) {
  PlayVoice& v = in.play.voice[voice];
  PlayCtx c{in, voice};
  // The held gap goes ahead of any command to stay directly behind its note, and the voice cannot
  // count as finished before it is queued.
  if (v.gap) {
    if (!queue_gap(c, v.gap)) return Fed::Full;
    v.gap = 0;
    return Fed::Progress;
  }
  while (v.depth && v.stack[v.depth - 1].left == 0) --v.depth;
  if (v.depth == 0) return Fed::Finished;
  uint8_t depth = v.depth;
  MacroString& top = v.stack[depth - 1];
  // The scanner advances the stack entry itself, so going back needs a copy taken before the
  // command is read.
  MacroString saved = top;
  MacroScanner sc(in, top);
  macro_command(sc, std::span<const MacroEntry<PlayCtx>>(kPlayTable), c);
  if (c.full) {
    v.depth = depth;
    v.stack[depth - 1] = saved;
    return Fed::Full;
  }
  return Fed::Progress;
}

void feed_voices(Interp& in) {
  for (;;) {
    bool progress = false, all_done = true;
    for (uint8_t voice = 0; voice < 3; ++voice) {
      Fed f;
      while ((f = feed(in, voice)) == Fed::Progress) progress = true;
      if (f != Fed::Finished) all_done = false;
    }
    if (all_done) break;
    // The player must free room: it plays what is queued.
    sound_call(in, req::Start);
    // Waiting is needed only after a round in which no voice moved on. If the wait returns false,
    // the rest of the strings is dropped.
    if (!progress && !sound_wait(in)) return;
  }
  sound_call(in, req::Start);
  if (in.play.background) return;
  while (sound_busy(in)) {
    if (!sound_wait(in)) return;
  }
}

}  // namespace

void stmt_play(Interp& in) {
  uint8_t c = current_char(in);
  if (c == tok::On || c == tok::Off || c == tok::Stop) {
    // STOP leaves the detection setting as it was.
    if (c != tok::Stop) in.layer.sound.play_detection = c == tok::On;
    stmt_play_trap(in);
    return;
  }
  std::array<uint16_t, 3> temps{};
  // A voice left out, as the first in PLAY ,"C", then has an empty stack and counts as finished at
  // once.
  for (PlayVoice& v : in.play.voice) {
    v.depth = 0;
    v.gap = 0;
  }
  for (uint8_t voice = 0; voice < 3; ++voice) {
    c = current_char(in);
    if (c != ',' && !is_statement_end(c)) {
      uint16_t desc = eval_string(in);
      StringDesc s = string_at(in, desc);
      temps[voice] = desc;
      in.play.voice[voice].stack[0] = MacroString{s.addr, s.len};
      in.play.voice[voice].depth = 1;
    }
    if (current_char(in) != ',' || voice == 2) break;
    next_char(in);
  }
  in.play.markers_queued = false;
  feed_voices(in);
  // Freed newest first, and only after feeding, since the stacks point at these characters. A 0
  // marks a voice without a string.
  for (int v = 2; v >= 0; --v)
    if (temps[static_cast<size_t>(v)]) string_free_temp(in, temps[static_cast<size_t>(v)]);
}

Value fn_play(Interp& in, FnArgs&) {
  Value a = eval_paren(in);
  expect_char(in, ')');
  if (a.is_string()) raise_error(Err::TypeMismatch);
  IntResult r = to_int(a.num);
  if (r.status != NumStatus::Ok) raise_error(Err::Overflow);
  int16_t n = r.value;
  if (n < 0 || n > 255) raise_error(Err::IllegalFunctionCall);
  // This comes before the voice check, so in foreground mode any number from 0 to 255 gives 0.
  if (!in.play.background) return int_value(0);
  if (n > machine::kNoiseVoice) raise_error(Err::IllegalFunctionCall);
  machine::ByteQueue q = machine::voice_queue(in.layer, static_cast<uint8_t>(n));
  return int_value(static_cast<int16_t>(q.field(machine::ByteQueue::PendingNotes)));
}

void sound_startup(Interp& in) {
  static_assert(machine::kSoundQueuesBytes <= fixed::kSoundQueuesSize);
  machine::sound_startup(in.layer, in.ws.data(), fixed::kSoundQueues);
}

void music_stop(Interp& in) {
  if (in.layer.sound.workspace) sound_call(in, req::Stop);
}

// Also returns tempo, octave, style and the background choice to their defaults, which music_stop
// leaves alone.
void music_reset(Interp& in) {
  in.play = PlayState{};
  music_stop(in);
}

}  // namespace tarvic
