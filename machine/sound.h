// Sound and music on the machine: sound_request (MachineOps entry 34) with its codes, the note
// queues, and the player that the timer interrupt runs.
//
// A NoteEntry in a queue is 6 bytes: kind (0 note, 1 gap), duration in player ticks (16 bits),
// period (the generator's tone period, the noise period, or the speaker's timer divisor, 16
// bits), volume byte (the amplitude value; for the noise voice the channel mask). A marker is
// the single byte 0x23. The queue layout is a format programs can PEEK at: never change it.
#pragma once
#include <cstdint>

#include "machine/byte_queue.h"
#include "machine/machine_layer.h"
#include "machine/machine_ops.h"

namespace tarvic::machine {

namespace soundreq {
inline constexpr int SelectSource = -4, BeepSwitch = -3, Start = -2, Stop = -1, QueueNote = 0,
                     QueueGap = 1, QueueSync = 2, EnvelopeShape = 3, EnvelopePeriod = 4, Busy = 5,
                     QueueNoise = 6;
// Failure codes.
inline constexpr uint8_t QueueFull = 1, BadRequest = 2, BadFrequency = 3;
// The volume argument when none is given.
inline constexpr uint16_t NoVolume = 65535;
}  // namespace soundreq

inline constexpr uint8_t kNoteKind = 0, kGapKind = 1, kMarker = 0x23;
inline constexpr uint16_t kNoteEntrySize = 6;
inline constexpr uint8_t kNoiseVoice = 3;
// The four queues: 14-byte headers, then voices 0-2 with 192 bytes each and the noise with 96.
inline constexpr uint16_t kToneQueueBytes = 192, kNoiseQueueBytes = 96;
inline constexpr uint16_t kSoundQueuesBytes =
    4 * ByteQueue::kHeaderSize + 3 * kToneQueueBytes + kNoiseQueueBytes;
// The player's rate: timer channel 0 counts 2048 input clocks (about 582.6 ticks a second),
// and every 32nd tick is the 18.2 Hz tick of the time of day.
inline constexpr uint16_t kPlayerDivisor = 0x0800;
inline constexpr uint8_t kTicksPerDayTick = 32;
inline constexpr uint32_t kGeneratorClock = 111860, kSpeakerClock = 1193180;

// Sound start-up: the queues laid out at `queues` in the Workspace window at `workspace`, the
// generator's registers (mixer 0xF8, amplitudes and the noise period 0), the speaker mode and
// beep source 0, the player reset.
void sound_startup(MachineLayer& m, uint8_t* workspace, uint16_t queues);
// A voice's note queue (voice 0-3); the layer must have started its sound.
ByteQueue voice_queue(MachineLayer& m, uint8_t voice);

// The request of MachineOps entry 34. Arguments by code: QueueNote (voice; frequency,
// duration, volume), QueueGap (voice; duration), QueueSync (voice), EnvelopeShape and
// EnvelopePeriod (value), QueueNoise (channel mask, noise period, duration), SelectSource and
// BeepSwitch (0 or 0xFF). Busy answers 0xFF or 0 in `value`.
SoundResult sound_request(MachineLayer& m, const SoundRequest& r);

// sound_start and sound_stop (requests -2 and -1).
void sound_start(MachineLayer& m);
void sound_stop(MachineLayer& m);

// The timer interrupt while sound plays.
void sound_player_tick(MachineLayer& m);

}  // namespace tarvic::machine
