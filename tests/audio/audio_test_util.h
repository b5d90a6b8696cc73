// SPDX-License-Identifier: MIT
// Small helpers shared by the audio tests.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace ts::testing {

// A sine clip of `seconds` at `hz`, at the clip frequency.
inline AudioClipPtr ToneClip(const std::string& name, double seconds, double hz = 440,
                             double amplitude = 0.5) {
  std::vector<float> s(static_cast<std::size_t>(seconds * AudioClip::kFrequency + 0.5));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * 3.14159265358979 * hz *
                                                   static_cast<double>(i) / AudioClip::kFrequency));
  return std::make_shared<const AudioClip>(name, std::move(s));
}

// Puts the master volume back after a test that changes it (it belongs to the process).
struct MasterVolumeGuard {
  double saved = AudioListener::volume();
  ~MasterVolumeGuard() { AudioListener::SetVolume(saved); }
};

}  // namespace ts::testing
