// sound_request: the queues' writing side, the source and beep switches, the envelope, and the
// starting and stopping of the player.
#include <algorithm>

#include "machine/sound.h"
#include "platform/sound_generator.h"
#include "platform/speaker_gate.h"
#include "platform/timer.h"

namespace tarvic::machine {

using platform::SoundGenerator;
using platform::SpeakerGate;
using platform::Timer;
namespace vec = platform::vec;

namespace {

constexpr uint8_t kInterruptController = 0x20;

// The generator has one select port and one data port, so the register number must go out first.
void write_reg(MachineLayer& m, uint8_t reg, uint8_t value) {
  m.hw.ports.out8(SoundGenerator::kSelect, reg);
  m.hw.ports.out8(SoundGenerator::kWrite, value);
}

void load_channel0(MachineLayer& m, uint16_t count) {
  m.hw.ports.out8(Timer::kControl, 0x36);  // channel 0, low then high, square wave
  m.hw.ports.out8(Timer::kChannel0, static_cast<uint8_t>(count));
  m.hw.ports.out8(Timer::kChannel0, static_cast<uint8_t>(count >> 8));
}

// Changes only the named bits, since other functions share the port; a bit in both masks ends up
// set.
void speaker_bits(MachineLayer& m, uint8_t set, uint8_t clear) {
  uint8_t v = m.hw.ports.in8(SpeakerGate::kPort);
  m.hw.ports.out8(SpeakerGate::kPort, static_cast<uint8_t>((v & ~clear) | set));
}

SoundResult fail(uint8_t code) {
  return SoundResult{true, code, 0};
}

uint16_t queue_capacity(uint8_t voice) {
  return voice == kNoiseVoice ? kNoiseQueueBytes : kToneQueueBytes;
}

// Queues one 6-byte entry in the order start_next reads it, 16-bit values low byte first: duration
// 300 goes as 0x2C, 0x01. The caller must have checked for room, so that an entry is never cut
// short.
void put_entry(ByteQueue q, uint8_t kind, uint16_t duration, uint16_t period, uint8_t volume) {
  queue_put(q, kind);
  queue_put(q, static_cast<uint8_t>(duration));
  queue_put(q, static_cast<uint8_t>(duration >> 8));
  queue_put(q, static_cast<uint8_t>(period));
  queue_put(q, static_cast<uint8_t>(period >> 8));
  queue_put(q, volume);
}

// Counts a note both in its queue and in the overall total. start_next takes both down again, so
// they must change together; gaps and markers are not counted.
void count_pending(MachineLayer& m, ByteQueue q) {
  q.set_field(ByteQueue::PendingNotes, static_cast<uint16_t>(q.field(ByteQueue::PendingNotes) + 1));
  ++m.sound.total_pending;
}

// Scales by 3/2 in 32 bits and caps the result: 100 becomes 150, while 50000 would be 75000 and
// becomes 65535.
uint16_t scaled_duration(uint16_t d) {
  return static_cast<uint16_t>(std::min<uint32_t>(uint32_t{d} * 3 / 2, 0xFFFF));
}

SoundResult queue_note(MachineLayer& m, uint8_t v, uint8_t kind, uint16_t f, uint16_t d,
                       uint16_t volume) {
  SoundState& s = m.sound;
  // The speaker has a single voice, so only voice 0 is accepted there.
  if (v > 2 || (s.mode == SoundState::kSpeaker && v != 0)) return fail(soundreq::BadRequest);
  ByteQueue q = voice_queue(m, v);
  // Checked before anything is stored, so a full queue leaves the queue and last_frequency as they
  // were.
  if (q.free() < kNoteEntrySize) return fail(soundreq::QueueFull);
  uint16_t duration = scaled_duration(d);
  uint32_t frequency;
  if (kind == kNoteKind) {
    if (f == 0) {
      frequency = 40000;  // inaudible: how rests sound
    } else if (f < 37 || f > 32767) {
      return fail(soundreq::BadFrequency);
    } else {
      frequency = f;
    }
    s.last_frequency[v] = static_cast<uint16_t>(frequency);
  } else {
    // A gap on the generator keeps the pitch of the voice's last queued note and is silent through
    // volume 0. The speaker has no volume, so its gap uses 65535 Hz, divisor 18, which is above
    // hearing.
    frequency = s.mode == SoundState::kSpeaker ? 65535u : s.last_frequency[v];
    // A voice that has queued no note yet would otherwise divide by zero below.
    if (frequency == 0) frequency = 40000;
    volume = 0;
  }
  uint16_t period;
  // The period is the clock divided by the frequency, rounded down: 440 Hz gives 2711 for the
  // speaker and 254 for the generator, whose period is held to 12 bits.
  if (s.mode == SoundState::kSpeaker)
    period = static_cast<uint16_t>(kSpeakerClock / frequency);
  else
    period = static_cast<uint16_t>(std::min<uint32_t>(kGeneratorClock / frequency, 4095));
  // 16 is kept whole because bit 4 of an amplitude register hands the level to the envelope; other
  // values keep their low four bits, so 17 becomes 1.
  uint8_t vol = volume == soundreq::NoVolume ? 15
                : volume == 16               ? 16
                                             : static_cast<uint8_t>(volume & 15);
  put_entry(q, kind, duration, period, vol);
  if (kind == kNoteKind) count_pending(m, q);
  return SoundResult{};
}

SoundResult queue_noise(MachineLayer& m, uint16_t mask, uint16_t period, uint16_t duration) {
  if (m.sound.mode != SoundState::kGenerator) return fail(soundreq::BadRequest);
  ByteQueue q = voice_queue(m, kNoiseVoice);
  if (q.free() < kNoteEntrySize) return fail(soundreq::QueueFull);
  // The channel mask travels in the volume byte. Unlike a note's, the duration is stored unscaled.
  put_entry(q, kNoteKind, duration, period, static_cast<uint8_t>(mask));
  count_pending(m, q);
  return SoundResult{};
}

SoundResult queue_sync(MachineLayer& m, uint8_t v) {
  if (v > 2) return fail(soundreq::BadRequest);
  // With one voice there is nothing to line up, so the request succeeds without queueing a marker.
  if (m.sound.mode != SoundState::kGenerator) return SoundResult{};
  ByteQueue q = voice_queue(m, v);
  if (q.free() < 1) return fail(soundreq::QueueFull);
  queue_put(q, kMarker);
  return SoundResult{};
}

void reset_queue(MachineLayer& m, uint8_t v) {
  ByteQueue q = voice_queue(m, v);
  queue_reset(q, q.field(ByteQueue::Start));
}

// Busy means that notes are still queued or that the voices together have more than one tick left;
// a last single tick counts as finished.
bool busy(const MachineLayer& m) {
  uint32_t ticks = 0;
  for (const SoundState::Voice& v : m.sound.voice) ticks += v.remaining;
  return m.sound.total_pending > 0 || ticks > 1;
}

}  // namespace

ByteQueue voice_queue(MachineLayer& m, uint8_t voice) {
  return ByteQueue(m.sound.workspace,
                   static_cast<uint16_t>(m.sound.queues + voice * ByteQueue::kHeaderSize));
}

void sound_start(MachineLayer& m) {
  SoundState& s = m.sound;
  // This part runs even when the player is already going, so that voices that ran dry take up
  // newly queued notes. Voices held at a marker stay held until at_marker releases them.
  if (s.mode == SoundState::kGenerator) {
    for (uint8_t v = 0; v < 3; ++v)
      if (!s.voice[v].waiting) s.voice[v].active = true;
    s.voice[kNoiseVoice].active = true;
    s.finished = 0;
  }
  // The timer is taken over only once; doing it again would restart the divider and upset the time
  // of day.
  if (s.running) return;
  machine_start(m);
  s.running = true;
  s.divider = 0;
  m.hw.interrupts.set_vector(vec::Timer, s.handler);
  load_channel0(m, kPlayerDivisor);
  s.sped_up = true;
  if (s.mode == SoundState::kSpeaker) {
    m.hw.ports.out8(Timer::kControl, 0xB6);  // channel 2, low then high, square wave
    speaker_bits(m, SpeakerGate::kGate2 | SpeakerGate::kSpeakerData, 0);
  }
}

// Drops everything queued, silences the output and gives the timer back. finish_voice also calls
// it from inside the player's tick, where clearing running ends the loop over the voices.
void sound_stop(MachineLayer& m) {
  SoundState& s = m.sound;
  machine_start(m);
  s.total_pending = 0;
  s.voice[0] = SoundState::Voice{};
  s.running = false;
  reset_queue(m, 0);
  if (s.mode == SoundState::kGenerator) {
    for (uint8_t v = 1; v < 4; ++v) {
      s.voice[v] = SoundState::Voice{};
      reset_queue(m, v);
    }
    s.waiting_count = 0;
    s.finished = 0;
    write_reg(m, SoundGenerator::Mixer, 0xFF);
  }
  speaker_bits(m, 0, SpeakerGate::kGate2 | SpeakerGate::kSpeakerData);
  auto& irq = m.hw.interrupts;
  // The time of day's handler is kept under the SavedTimer vector while the player owns the timer.
  irq.set_vector(vec::Timer, irq.vector(vec::SavedTimer));
  if (s.sped_up) {  // 0 = 65536: the 18.2 Hz of the time of day
    load_channel0(m, 0);
    s.sped_up = false;
  }
}

void sound_startup(MachineLayer& m, uint8_t* workspace, uint16_t queues) {
  SoundState& s = m.sound;
  s.workspace = workspace;
  s.queues = queues;
  // The buffers follow the four headers: with 14-byte headers, voices 0 to 2 start at offsets 56,
  // 248 and 440 from queues, the noise at 632, and the whole ends at 728.
  uint16_t buffer = static_cast<uint16_t>(queues + 4 * ByteQueue::kHeaderSize);
  for (uint8_t v = 0; v < 4; ++v) {
    voice_queue(m, v).init(buffer, queue_capacity(v));
    buffer = static_cast<uint16_t>(buffer + queue_capacity(v));
  }
  write_reg(m, SoundGenerator::Mixer, 0xF8);  // tones enabled, noise off
  for (uint8_t r = 0; r < 3; ++r)
    write_reg(m, static_cast<uint8_t>(SoundGenerator::Amplitude0 + r), 0);
  write_reg(m, SoundGenerator::NoisePeriod, 0);
  s.mode = SoundState::kSpeaker;
  s.beep_source = 0;
  s.voice = {};
  s.waiting_count = s.finished = 0;
  s.total_pending = 0;
  s.running = false;
}

SoundResult sound_request(MachineLayer& m, const SoundRequest& r) {
  SoundState& s = m.sound;
  // Before start-up there are no queues to work on; only Busy gets an answer, and that is 0.
  if (!s.workspace && r.code != soundreq::Busy) return fail(soundreq::BadRequest);
  switch (r.code) {
    case soundreq::SelectSource:
      if (r.args[0] == 0) {
        s.mode = SoundState::kSpeaker;
        speaker_bits(m, 0, SpeakerGate::kGeneratorRoute);
        m.hw.sound_source.select(s.beep_source);
      } else if (r.args[0] == 0xFF) {
        s.mode = SoundState::kGenerator;
        speaker_bits(m, SpeakerGate::kGeneratorRoute, 0);
        m.hw.sound_source.select(platform::SoundSourceSelect::kGenerator);
      } else {
        return fail(soundreq::BadRequest);
      }
      return SoundResult{};
    case soundreq::BeepSwitch:
      if (r.args[0] != 0 && r.args[0] != 0xFF) return fail(soundreq::BadRequest);
      // The choice is remembered in either mode, but the hardware is switched only in speaker
      // mode; in generator mode it takes effect when SelectSource returns to the speaker.
      s.beep_source = r.args[0] == 0 ? 2 : 0;
      if (s.mode == SoundState::kSpeaker) m.hw.sound_source.select(s.beep_source);
      return SoundResult{};
    case soundreq::Start:
      sound_start(m);
      return SoundResult{};
    case soundreq::Stop:
      sound_stop(m);
      return SoundResult{};
    case soundreq::QueueNote:
      return queue_note(m, r.voice, kNoteKind, r.args[0], r.args[1], r.args[2]);
    case soundreq::QueueGap:
      return queue_note(m, r.voice, kGapKind, 0, r.args[0], 0);
    case soundreq::QueueSync:
      return queue_sync(m, r.voice);
    case soundreq::EnvelopeShape:
      write_reg(m, SoundGenerator::EnvelopeShape,
                static_cast<uint8_t>(std::min<uint16_t>(r.args[0], 15)));
      return SoundResult{};
    case soundreq::EnvelopePeriod:
      write_reg(m, SoundGenerator::EnvelopeLow, static_cast<uint8_t>(r.args[0]));
      write_reg(m, SoundGenerator::EnvelopeHigh, static_cast<uint8_t>(r.args[0] >> 8));
      return SoundResult{};
    case soundreq::Busy:
      return SoundResult{false, 0, static_cast<uint16_t>(s.workspace && busy(m) ? 0xFF : 0)};
    case soundreq::QueueNoise:
      return queue_noise(m, r.args[0], r.args[1], r.args[2]);
    default:
      return fail(soundreq::BadRequest);
  }
}

// The player, on the sped-up timer interrupt.
namespace {

void silence_noise_voices(MachineLayer& m);

// Called when a voice finds its queue empty. On the speaker that ends all sound. On the generator
// the voice is muted and noted in finished, and the player stops once all four bits are set
// (0x0F); a voice with nothing queued gets there on its first turn.
void finish_voice(MachineLayer& m, uint8_t v) {
  SoundState& s = m.sound;
  if (s.mode == SoundState::kSpeaker) {
    sound_stop(m);
    return;
  }
  s.voice[v].active = false;
  uint8_t mixer = m.hw.sound_generator.reg(SoundGenerator::Mixer);
  if (v == kNoiseVoice) {
    // Mixer bits are off switches: bits 0 to 2 for the tones and 3 to 5 (0x38) for the noise on
    // each channel.
    write_reg(m, SoundGenerator::Mixer, mixer | 0x38);
    silence_noise_voices(m);
  } else {
    write_reg(m, static_cast<uint8_t>(SoundGenerator::Amplitude0 + v), 0);
    write_reg(m, SoundGenerator::Mixer, static_cast<uint8_t>(mixer | 1u << v));
  }
  s.finished |= static_cast<uint8_t>(1u << v);
  if (s.finished == 0x0F) {
    s.finished = 0;
    s.waiting_count = 0;
    sound_stop(m);
  }
}

// A noise entry on a tone voice that plays no note gives that voice a level of its own: a
// voice left at 0 by its last note would keep the noise silent.
void raise_noise_voices(MachineLayer& m, uint8_t mask) {
  SoundState& s = m.sound;
  for (uint8_t t = 0; t < 3; ++t) {
    if (!(mask & (1u << t)) || s.voice[t].remaining != 0 ||
        m.hw.sound_generator.reg(static_cast<uint8_t>(SoundGenerator::Amplitude0 + t)) != 0)
      continue;
    write_reg(m, static_cast<uint8_t>(SoundGenerator::Amplitude0 + t), 15);
    // Remembered so that silence_noise_voices takes back only the levels set here and not those of
    // notes.
    s.noise_levels |= static_cast<uint8_t>(1u << t);
  }
}

void silence_noise_voices(MachineLayer& m) {
  SoundState& s = m.sound;
  for (uint8_t t = 0; t < 3; ++t) {
    // A voice that has started a note since then owns its level, so it is left alone.
    if ((s.noise_levels & (1u << t)) && s.voice[t].remaining == 0)
      write_reg(m, static_cast<uint8_t>(SoundGenerator::Amplitude0 + t), 0);
  }
  s.noise_levels = 0;
}

void at_marker(SoundState& s, uint8_t v) {
  // The first two voices to arrive are held inactive. The third releases all of them, and each
  // goes on with its next entry when the player next reaches it, which keeps the three parts in
  // step.
  if (++s.waiting_count == 3) {
    for (uint8_t t = 0; t < 3; ++t) {
      s.voice[t].active = true;
      s.voice[t].waiting = false;
    }
    s.waiting_count = 0;
    return;
  }
  s.voice[v].active = false;
  s.voice[v].waiting = true;
}

// Runs before the starting note is taken off the count, so it acts as the count is about to fall
// from n to n - 1. On the generator the other two tone voices must already be below n, so the last
// voice to drop raises the event.
void check_play_event(MachineLayer& m, uint8_t v, uint16_t pending) {
  const SoundState& s = m.sound;
  const uint8_t n = m.play_threshold;
  if (!s.play_detection || pending != n) return;
  if (s.mode == SoundState::kGenerator) {
    for (uint8_t t = 0; t < 3; ++t)
      if (t != v && voice_queue(m, t).field(ByteQueue::PendingNotes) >= n) return;
  }
  m.sound.play_event = true;
  m.raise_attention();
}

void start_next(MachineLayer& m, uint8_t v) {
  SoundState& s = m.sound;
  ByteQueue q = voice_queue(m, v);
  if (q.count() == 0) {
    finish_voice(m, v);
    return;
  }
  // A marker is a single byte, so the kind must be checked before the other five bytes are read.
  uint8_t kind = queue_get(q);
  if (kind == kMarker) {
    at_marker(s, v);
    return;
  }
  uint16_t duration = queue_get(q);
  duration = static_cast<uint16_t>(duration | queue_get(q) << 8);
  uint16_t period = queue_get(q);
  period = static_cast<uint16_t>(period | queue_get(q) << 8);
  uint8_t volume = queue_get(q);
  if (kind == kNoteKind) {
    uint16_t pending = q.field(ByteQueue::PendingNotes);
    if (v < 3) check_play_event(m, v, pending);
    q.set_field(ByteQueue::PendingNotes, static_cast<uint16_t>(pending - 1));
    --s.total_pending;
  }
  // The speaker takes only the divisor; the entry's volume is not used.
  if (s.mode == SoundState::kSpeaker) {
    m.hw.ports.out8(Timer::kChannel2, static_cast<uint8_t>(period));
    m.hw.ports.out8(Timer::kChannel2, static_cast<uint8_t>(period >> 8));
  } else if (v < 3) {
    uint8_t mixer = m.hw.sound_generator.reg(SoundGenerator::Mixer);
    write_reg(m, SoundGenerator::Mixer, static_cast<uint8_t>(mixer & ~(1u << v)));
    // Each voice has a pair of period registers, low part first: voice 1 uses registers 2 and 3.
    write_reg(m, static_cast<uint8_t>(2 * v), static_cast<uint8_t>(period));
    write_reg(m, static_cast<uint8_t>(2 * v + 1), static_cast<uint8_t>(period >> 8));
    write_reg(m, static_cast<uint8_t>(SoundGenerator::Amplitude0 + v), volume);
  } else {
    write_reg(m, SoundGenerator::NoisePeriod, static_cast<uint8_t>(period));
    // All noise switches go off first, then the channels in the mask come on: mask 5 turns 0x38
    // into 0x10, noise on channels 0 and 2. The tone bits are kept.
    uint8_t mixer = m.hw.sound_generator.reg(SoundGenerator::Mixer) | 0x38;
    for (uint8_t t = 0; t < 3; ++t)
      if (volume & (1u << t)) mixer = static_cast<uint8_t>(mixer & ~(8u << t));
    write_reg(m, SoundGenerator::Mixer, mixer);
    raise_noise_voices(m, volume);
  }
  s.voice[v].remaining = duration;
}

}  // namespace

// Runs on each player interrupt. A voice counts its entry down and fetches the next when it
// reaches 0. A remaining count already at 0, as after a start or a marker, also fetches, so
// durations 0 and 1 both last one tick.
void sound_player_tick(MachineLayer& m) {
  SoundState& s = m.sound;
  const uint8_t voices = s.mode == SoundState::kSpeaker ? 1 : 4;
  // running is tested for each voice because start_next may stop the sound part way through the
  // loop.
  for (uint8_t v = 0; v < voices && s.running; ++v) {
    SoundState::Voice& vs = s.voice[v];
    if (s.mode == SoundState::kGenerator && !vs.active) continue;
    if (vs.remaining == 0 || --vs.remaining == 0) start_next(m, v);
  }
  // From 0 the divider goes to 31 and counts down, so it is 0 again on the 32nd tick. 32 ticks of
  // 2048 clocks make 65536, the normal timer period, so the time of day keeps its rate. The other
  // 31 ticks end their interrupt here.
  s.divider = static_cast<uint8_t>((s.divider - 1) & (kTicksPerDayTick - 1));
  if (s.divider == 0)
    m.hw.interrupts.raise(vec::SavedTimer);  // the time of day's own handler
  else
    m.hw.ports.out8(kInterruptController, 0x20);  // end of interrupt
}

}  // namespace tarvic::machine
