// The PLAY statement's state, kept between statements: the mode (MF/MB) and, per tone voice,
// tempo, articulation, length, octave, volume and the stack of strings X has entered. RUN,
// CLEAR and NEW reset it (music_reset).
#pragma once
#include <array>
#include <cstdint>

#include "graphics/macro_scanner.h"

namespace tarvic {

struct PlayVoice {
  static constexpr uint8_t kNormal = 3, kLegato = 1, kStaccato = 2;
  static constexpr uint16_t kNoVolume = 65535;
  static constexpr uint8_t kStackDepth = 6;  // strings on a voice's X stack
  uint8_t tempo = 120;
  uint8_t articulation = kNormal;
  uint8_t length = 4;  // L: the default length
  uint8_t octave = 4;
  uint16_t volume = kNoVolume;
  std::array<MacroString, kStackDepth> stack{};
  uint8_t depth = 0;
  uint16_t gap = 0;  // a note's gap still to queue (its sounding part is queued)
};

struct PlayState {
  bool background = false;  // MB; MF (foreground) at reset
  std::array<PlayVoice, 3> voice{};
  bool markers_queued = false;  // this statement's voices have their start markers
};

}  // namespace tarvic
