// SPDX-License-Identifier: MIT
// Each mixer channel loops a silent carrier chunk and carries an effect that writes our
// voice into it: resampled for pitch and Doppler, with ramped gains per ear. SDL_mixer opens
// the device and sums the channels; the voices themselves are ours, so the pitch can change
// smoothly while a voice plays, which a mixer chunk cannot do.
#include "engine/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/log.h"

namespace ts::engine {

namespace {

constexpr int kChannels = 64;
constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;  // about 23 ms
constexpr int kCarrierBytes = 4096;

struct Channel {
  std::uint64_t serial = 0;  // 0: idle (or fading out)
  AudioClipPtr clip;         // released by the main thread, never by the audio thread
  double pos = 0;            // in clip samples
  double step = 1;           // clip samples per output frame
  bool loop = false;
  bool paused = false;
  bool finished = false;              // a non-looping voice ran off its end
  bool fading = false;                // released: ramps to silence over one buffer
  float left = 0, right = 0;          // gains to reach by the end of the next buffer
  float cur_left = 0, cur_right = 0;  // gains reached
};

class MixerBackend;
struct EffectArg {
  MixerBackend* backend;
  int index;
};

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() : channels_(kChannels), args_(kChannels) {}
  ~MixerBackend() override;
  bool Open(std::string& error);
  void Apply(const std::vector<DeviceVoice>& voices) override;
  bool hasDevice() const override { return true; }

 private:
  static void Effect(int chan, void* stream, int len, void* udata);
  void Render(Channel& ch, Sint16* out, int frames);

  std::mutex mu_;  // guards channels_ between the main and the audio thread
  std::vector<Channel> channels_;
  std::vector<EffectArg> args_;                       // one per channel, handed to its effect
  std::unordered_map<std::uint64_t, int> by_serial_;  // main thread only
  std::vector<Uint8> carrier_bytes_;
  Mix_Chunk* carrier_ = nullptr;
  bool audio_inited_ = false, mixer_open_ = false;
  int out_rate_ = kRate;
  bool warned_full_ = false;
};

bool MixerBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  audio_inited_ = true;
  // No format changes allowed: SDL converts for the device, and our effect writes exactly
  // 16-bit stereo.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
    error = Mix_GetError();
    return false;
  }
  mixer_open_ = true;
  int freq = 0, chans = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &chans) || format != AUDIO_S16SYS || chans != 2) {
    error = "the mixer did not take 16-bit stereo output";
    return false;
  }
  out_rate_ = freq;
  Mix_AllocateChannels(kChannels);
  carrier_bytes_.assign(kCarrierBytes, 0);
  carrier_ = Mix_QuickLoad_RAW(carrier_bytes_.data(), kCarrierBytes);
  if (!carrier_) {
    error = Mix_GetError();
    return false;
  }
  for (int i = 0; i < kChannels; ++i) {
    if (Mix_PlayChannel(i, carrier_, -1) < 0) {
      error = Mix_GetError();
      return false;
    }
    // Registered after the channel starts: starting a channel clears its effects.
    args_[static_cast<std::size_t>(i)] = EffectArg{this, i};
    if (!Mix_RegisterEffect(i, &MixerBackend::Effect, nullptr,
                            &args_[static_cast<std::size_t>(i)])) {
      error = Mix_GetError();
      return false;
    }
  }
  return true;
}

MixerBackend::~MixerBackend() {
  if (mixer_open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (carrier_) Mix_FreeChunk(carrier_);
  if (audio_inited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::Apply(const std::vector<DeviceVoice>& voices) {
  std::vector<AudioClipPtr> released;  // freed outside the lock
  // A clip's samples are made on first ask; ask here, on the game's thread and outside the
  // lock, so the device's callback never synthesises (or waits for a worker) with it held.
  for (const DeviceVoice& v : voices)
    if (v.clip) v.clip->data();
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<bool> seen(channels_.size(), false);
  for (const DeviceVoice& v : voices) {
    // A voice nobody can hear gives its channel up; it starts again where the source is when
    // it comes back into range.
    if (!v.clip || v.clip->samples() == 0 || (v.left < 1e-4 && v.right < 1e-4)) continue;
    const auto lft = static_cast<float>(v.left), rgt = static_cast<float>(v.right);
    const double step = v.rate * v.clip->frequency() / out_rate_;
    auto it = by_serial_.find(v.serial);
    if (it != by_serial_.end()) {
      Channel& ch = channels_[static_cast<std::size_t>(it->second)];
      seen[static_cast<std::size_t>(it->second)] = true;
      ch.left = lft;
      ch.right = rgt;
      ch.step = step;
      ch.loop = v.loop;
      ch.paused = v.paused;
      continue;
    }
    // A new voice takes an idle channel, else one that is fading out.
    int pick = -1;
    for (int pass = 0; pass < 2 && pick < 0; ++pass)
      for (std::size_t i = 0; i < channels_.size(); ++i) {
        const Channel& ch = channels_[i];
        if (ch.serial == 0 && !seen[i] && (pass == 1 || !ch.fading)) {
          pick = static_cast<int>(i);
          break;
        }
      }
    if (pick < 0) {
      if (!warned_full_) {
        warned_full_ = true;
        Log::Warning("All {} sound channels are busy; further sounds are dropped", kChannels);
      }
      continue;
    }
    Channel& ch = channels_[static_cast<std::size_t>(pick)];
    seen[static_cast<std::size_t>(pick)] = true;
    if (ch.clip) released.push_back(std::move(ch.clip));
    ch.serial = v.serial;
    ch.clip = v.clip;
    ch.pos = v.position * v.clip->frequency();
    ch.step = step;
    ch.loop = v.loop;
    ch.paused = v.paused;
    ch.finished = false;
    ch.fading = false;
    ch.left = ch.cur_left = lft;
    ch.right = ch.cur_right = rgt;
    by_serial_[v.serial] = pick;
  }
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    Channel& ch = channels_[i];
    if (ch.serial != 0 && !seen[i]) {
      by_serial_.erase(ch.serial);
      ch.serial = 0;
      ch.fading = !ch.finished && !ch.paused;
      ch.left = ch.right = 0;
    } else if (ch.serial == 0 && !ch.fading && ch.clip) {
      released.push_back(std::move(ch.clip));
    }
  }
}

void MixerBackend::Effect(int /*chan*/, void* stream, int len, void* udata) {
  auto* arg = static_cast<EffectArg*>(udata);
  MixerBackend& self = *arg->backend;
  auto* out = static_cast<Sint16*>(stream);
  const int frames = len / 4;
  std::lock_guard<std::mutex> lock(self.mu_);
  self.Render(self.channels_[static_cast<std::size_t>(arg->index)], out, frames);
}

void MixerBackend::Render(Channel& ch, Sint16* out, int frames) {
  const bool active = ch.clip && !ch.finished && !ch.paused && (ch.serial != 0 || ch.fading);
  if (!active || frames <= 0) {
    std::fill(out, out + frames * 2, Sint16{0});
    if (ch.paused) ch.cur_left = ch.cur_right = 0;  // an unpause ramps back in
    ch.fading = false;
    return;
  }
  const std::vector<float>& data = ch.clip->data();
  const auto n = static_cast<double>(data.size());
  const float dl = (ch.left - ch.cur_left) / static_cast<float>(frames);
  const float dr = (ch.right - ch.cur_right) / static_cast<float>(frames);
  float gl = ch.cur_left, gr = ch.cur_right;
  int f = 0;
  for (; f < frames; ++f) {
    if (ch.pos >= n) {
      if (!ch.loop) {
        ch.finished = true;
        break;
      }
      ch.pos = std::fmod(ch.pos, n);
    }
    const auto i = static_cast<std::size_t>(ch.pos);
    const double frac = ch.pos - static_cast<double>(i);
    const std::size_t j = i + 1 < data.size() ? i + 1 : (ch.loop ? 0 : i);
    const float s = static_cast<float>(data[i] + (data[j] - data[i]) * frac);
    gl += dl;
    gr += dr;
    out[2 * f] = static_cast<Sint16>(std::clamp(s * gl, -1.0f, 1.0f) * 32767.0f);
    out[2 * f + 1] = static_cast<Sint16>(std::clamp(s * gr, -1.0f, 1.0f) * 32767.0f);
    ch.pos += ch.step;
  }
  std::fill(out + 2 * f, out + frames * 2, Sint16{0});
  ch.cur_left = ch.left;
  ch.cur_right = ch.right;
  ch.fading = false;
}

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& error) {
  auto b = std::make_unique<MixerBackend>();
  if (!b->Open(error)) return nullptr;
  return b;
}

}  // namespace ts::engine
