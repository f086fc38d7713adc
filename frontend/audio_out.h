// Where the machine's sound goes: the host's audio device (through SDL's audio, opened on its
// own, whatever shows the screen) and a WAV recording (through libsndfile). Both take the one
// stream the synthesis renders; neither can stop the program: a device or a file that fails
// says so once on standard error and the program runs on silently.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace tarvic::frontend {

struct AudioOptions {
  std::string wav_file;  // --wav: record here ("" = no recording)
  bool device = false;   // play through the host's audio device
};

class AudioOut {
 public:
  // Opens what the options ask for and makes the machine's audio_out feed it. Failures are
  // reported on standard error; the rest goes on.
  AudioOut(platform::Machine& m, const AudioOptions& o);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // The sound up to the machine's time now, then the recording closed.
  void finish();
  bool recording() const;
  bool playing() const;

  class Wav;
  class Device;

 private:
  void take(const std::vector<int16_t>& samples);
  platform::Machine& machine_;
  std::unique_ptr<Wav> wav_;
  std::unique_ptr<Device> device_;
};

}  // namespace tarvic::frontend
