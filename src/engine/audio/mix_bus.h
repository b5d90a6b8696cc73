// SPDX-License-Identifier: MIT
// The master bus: the audio system's voices resampled, summed in floating point and put through
// a soft-knee limiter before they become 16-bit samples, so a crowded fight gets quieter
// rather than clipping. No device here; the SDL backend feeds it from its callback.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_system.h"

namespace ts::engine {

class MixBus {
 public:
  static constexpr int kChannels = 64;
  // The limiter leaves anything below kKnee alone and bends louder peaks smoothly towards
  // kCeiling, which no sample ever passes (full scale is 1).
  static constexpr float kKnee = 0.6f;
  static constexpr float kCeiling = 0.95f;
  static constexpr float kReleaseSeconds = 0.25f;  // how fast the gain recovers after a peak

  explicit MixBus(int out_rate);

  // Main thread: the voices that should sound now (a voice missing from the list ends).
  void Apply(const std::vector<DeviceVoice>& voices);
  // Audio thread: the next `frames` frames of 16-bit interleaved stereo.
  void Render(std::int16_t* out, int frames);

  // Channels playing or fading out (tests; the live voices of the mixer).
  int liveChannels();
  // The limiter's gain now (1: not limiting).
  float limiterGain();

 private:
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
  void Add(Channel& ch, float* mix, int frames);
  void Limit(const float* mix, std::int16_t* out, int frames);

  std::mutex mu_;  // guards channels_ and the limiter between the main and the audio thread
  std::vector<Channel> channels_;
  std::unordered_map<std::uint64_t, int> by_serial_;  // main thread only
  std::vector<float> mix_;                            // audio thread only
  int out_rate_;
  float envelope_ = 0;  // the limiter's peak follower
  float release_ = 0;   // per-frame decay of the follower
  bool warned_full_ = false;
};

}  // namespace ts::engine
