// The note player's state: what the timer interrupt and sound_request share. The note queues
// themselves are ByteQueues in the Workspace (the core hands their place over at start-up).
#pragma once
#include <array>
#include <cstdint>

namespace tarvic::machine {

struct SoundState {
  static constexpr uint8_t kSpeaker = 0, kGenerator = 1;
  struct Voice {
    bool active = false;
    uint16_t remaining = 0;  // player ticks left of the entry sounding
    bool waiting = false;    // at a marker (tone voices)
  };
  bool running = false;     // the player is the timer interrupt's handler
  uint8_t mode = kSpeaker;  // SOUND OFF: the speaker; SOUND ON: the generator
  uint8_t beep_source = 0;  // 0 (BEEP ON) or 2 (BEEP OFF)
  std::array<Voice, 4> voice{};
  uint8_t waiting_count = 0;  // voices waiting at a marker
  uint8_t finished = 0;       // bits 0-3: voices that ran out of entries
  uint16_t total_pending = 0;
  uint8_t divider = 0;  // counts the sped-up ticks modulo 32
  std::array<uint16_t, 3> last_frequency{};
  bool play_detection = false;  // PLAY ON: the player looks for the PLAY event
  bool play_event = false;      // the PLAY event happened (the core takes it)
  bool sped_up = false;         // channel 0 runs at the player's rate
  uint8_t noise_levels = 0;     // tone voices whose level the noise set (bits 0-2)
  // Where the four queues' headers are in the Workspace (0: not set up yet).
  uint8_t* workspace = nullptr;
  uint16_t queues = 0;
  uint32_t handler = 0;  // the player's routine address
};

}  // namespace tarvic::machine
