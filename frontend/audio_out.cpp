#include "frontend/audio_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "frontend/host_library.h"
#include "platform/interrupts.h"

namespace tarvic::frontend {

// A mono 16-bit WAV written as the samples come.
class AudioOut::Wav {
 public:
  Wav(const std::string& path, int rate) : path_(path) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::string why;
    lib_ = sndfile_library(&why);
    file_ = lib_ ? lib_->sf_open(path.c_str(), SFM_WRITE, &info) : nullptr;
    if (lib_ && !file_) why = lib_->sf_strerror(nullptr);
    if (!file_)
      std::fprintf(stderr, "tarvic: cannot record to %s: %s\n", path.c_str(), why.c_str());
  }
  ~Wav() { close(); }
  Wav(const Wav&) = delete;
  Wav& operator=(const Wav&) = delete;
  bool open() const { return file_ != nullptr; }
  void write(const std::vector<int16_t>& s) {
    if (!file_) return;
    auto n = static_cast<sf_count_t>(s.size());
    if (lib_->sf_write_short(file_, s.data(), n) != n) {
      std::fprintf(stderr, "tarvic: the recording %s stopped: %s\n", path_.c_str(),
                   lib_->sf_strerror(file_));
      close();
    }
  }
  void close() {
    if (file_) lib_->sf_close(file_);
    file_ = nullptr;
  }

 private:
  std::string path_;
  const SndfileLibrary* lib_ = nullptr;
  SNDFILE* file_ = nullptr;
};

// The host's audio device, fed through SDL's queue. The queue is kept a little ahead of what
// is heard, so that the pauses between two looks of the interpreter do not starve it; if it
// has run dry it is primed again, and if it has grown far ahead (the device's clock runs slower
// than the machine's) it is cut back.
class AudioOut::Device {
  // The host's sound libraries may write their own complaints while a device is looked for:
  // standard error is kept quiet meanwhile, and tarvic's one line says what happened.
  class QuietStderr {
   public:
    QuietStderr() : saved_(::dup(2)) {
      int null_fd = ::open("/dev/null", O_WRONLY);
      if (saved_ >= 0 && null_fd >= 0) ::dup2(null_fd, 2);
      if (null_fd >= 0) ::close(null_fd);
    }
    ~QuietStderr() {
      if (saved_ < 0) return;
      ::dup2(saved_, 2);
      ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

   private:
    int saved_;
  };

 public:
  static constexpr int kLeadMs = 80, kMaxLeadMs = 400;
  explicit Device(int rate) : rate_(rate) {
    std::string why;
    {
      QuietStderr quiet;
      if (!sdl_library(&why)) {
        id_ = 0;  // no SDL2: `why` says what failed to load
      } else if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = sdl().SDL_GetError();
      } else {
        SDL_AudioSpec want{}, got{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        id_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (id_ == 0) {
          why = sdl().SDL_GetError();
          sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
      }
    }
    if (id_ == 0) {
      report(why.c_str());
      return;
    }
    sdl().SDL_PauseAudioDevice(id_, 0);
  }
  ~Device() {
    if (id_ == 0) return;
    sdl().SDL_CloseAudioDevice(id_);
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  bool open() const { return id_ != 0; }
  // Lets what is queued be heard out (at most half a second).
  void drain() {
    for (int i = 0; id_ != 0 && i < 50 && sdl().SDL_GetQueuedAudioSize(id_) > 0; ++i)
      sdl().SDL_Delay(10);
  }
  void write(const std::vector<int16_t>& s) {
    if (id_ == 0) return;
    const uint32_t bytes_per_ms = static_cast<uint32_t>(rate_) * 2 / 1000;
    uint32_t queued = sdl().SDL_GetQueuedAudioSize(id_);
    if (queued > kMaxLeadMs * bytes_per_ms) {
      sdl().SDL_ClearQueuedAudio(id_);
      queued = 0;
    }
    if (queued == 0) {
      std::vector<int16_t> lead(static_cast<size_t>(rate_) * kLeadMs / 1000, 0);
      sdl().SDL_QueueAudio(id_, lead.data(), static_cast<uint32_t>(lead.size() * 2));
    }
    if (sdl().SDL_QueueAudio(id_, s.data(), static_cast<uint32_t>(s.size() * 2)) != 0) {
      report(sdl().SDL_GetError());
      sdl().SDL_CloseAudioDevice(id_);
      id_ = 0;
    }
  }

 private:
  static void report(const char* why) {
    std::fprintf(stderr, "tarvic: no sound: the audio device did not open (%s)\n", why);
  }
  int rate_;
  SDL_AudioDeviceID id_ = 0;
};

AudioOut::AudioOut(platform::Machine& m, const AudioOptions& o) : machine_(m) {
  const int rate = m.synth.rate();
  if (!o.wav_file.empty()) {
    wav_ = std::make_unique<Wav>(o.wav_file, rate);
    if (!wav_->open()) wav_.reset();
  }
  if (o.device) {
    device_ = std::make_unique<Device>(rate);
    if (!device_->open()) device_.reset();
  }
  if (wav_ || device_) machine_.audio_out = [this](const std::vector<int16_t>& s) { take(s); };
}

AudioOut::~AudioOut() {
  machine_.audio_out = nullptr;
}

bool AudioOut::recording() const {
  return wav_ != nullptr;
}
bool AudioOut::playing() const {
  return device_ != nullptr;
}

void AudioOut::take(const std::vector<int16_t>& samples) {
  if (wav_) wav_->write(samples);
  if (device_) device_->write(samples);
}

void AudioOut::finish() {
  platform::pump_sound(machine_);
  if (device_) device_->drain();
  machine_.audio_out = nullptr;
  wav_.reset();
  device_.reset();
}

}  // namespace tarvic::frontend
