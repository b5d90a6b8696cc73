// SPDX-License-Identifier: MIT
// The device's callback renders the master bus straight into SDL's buffer: our voices are
// resampled for pitch and Doppler with ramped gains per ear, summed and limited in one place,
// so the pitch can change smoothly while a voice plays and a crowd of voices never clips.
#include "engine/audio/mixer_backend.h"

#include <SDL.h>

#include "engine/audio/mix_bus.h"
#include "platform/log.h"

namespace ts::engine {

bool DeviceWatch::Due(double now, bool open, bool lost, int outputs) {
  if (!started_) {
    started_ = true;
    next_retry_ = now + kRetrySeconds;  // the opening that just failed was the first try
  }
  if (now < next_check_) return false;
  next_check_ = now + kCheckSeconds;
  // A driver that cannot list its devices says -1: nothing to compare.
  const bool arrived = outputs >= 0 && outputs_ >= 0 && outputs > outputs_;
  if (outputs >= 0) outputs_ = outputs;
  if (open) return lost || arrived;
  if (arrived || now >= next_retry_) {
    next_retry_ = now + kRetrySeconds;
    return true;
  }
  return false;
}

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;  // about 23 ms

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() : bus_(kRate) {}
  ~MixerBackend() override;
  bool Init(std::string& error);
  bool OpenDevice(std::string& error);
  void CloseDevice();
  void Apply(const std::vector<DeviceVoice>& voices) override;
  bool hasDevice() const override { return device_ != 0; }

 private:
  static void Callback(void* udata, Uint8* stream, int len);
  void Watch();

  MixBus bus_;
  SDL_AudioDeviceID device_ = 0;
  bool audio_inited_ = false;
  bool ever_opened_ = false;
  bool warned_lost_ = false;
  DeviceWatch watch_;
};

bool MixerBackend::Init(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  audio_inited_ = true;
  return true;
}

bool MixerBackend::OpenDevice(std::string& error) {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &MixerBackend::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts for the device, and the bus writes exactly 16-bit stereo.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  if (!ever_opened_) {
    ever_opened_ = true;
    AudioClips::StartPreload();  // the window opens and the scene builds meanwhile
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void MixerBackend::CloseDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a callback in progress
  device_ = 0;
}

MixerBackend::~MixerBackend() {
  CloseDevice();
  if (audio_inited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::Apply(const std::vector<DeviceVoice>& voices) {
  bus_.Apply(voices);
  Watch();
}

void MixerBackend::Watch() {
  const double now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
  const bool open = device_ != 0;
  const bool lost = open && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
  if (!watch_.Due(now, open, lost, SDL_GetNumAudioDevices(0))) return;
  if (lost) Log::Info("The sound device went away; opening the default one again");
  CloseDevice();
  std::string error;
  if (OpenDevice(error)) {
    Log::Info("Sound device opened again");
    warned_lost_ = false;
  } else if (open && !warned_lost_) {
    // Once per loss; a game that started without a device was told so already.
    warned_lost_ = true;
    Log::Warning("No sound device ({}); the game runs silent until one appears", error);
  }
}

void MixerBackend::Callback(void* udata, Uint8* stream, int len) {
  auto* self = static_cast<MixerBackend*>(udata);
  self->bus_.Render(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& error) {
  auto b = std::make_unique<MixerBackend>();
  if (!b->Init(error)) return nullptr;
  b->OpenDevice(error);
  return b;
}

bool ReopenMixerDevice(AudioBackend& backend) {
  auto* b = dynamic_cast<MixerBackend*>(&backend);
  if (!b) return false;
  b->CloseDevice();
  std::string error;
  return b->OpenDevice(error);
}

}  // namespace ts::engine
