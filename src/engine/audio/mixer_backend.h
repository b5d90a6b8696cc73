// SPDX-License-Identifier: MIT
// The SDL backend: opens the default sound device and feeds it from the master bus, and keeps
// a device for as long as the game runs: a device that disappears (unplugged headphones) or a
// new device arriving (often the new default) makes it open the default again, without
// stopping the game or the voices.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_system.h"

namespace ts::engine {

// When to open the default device again, on real time; no SDL here.
class DeviceWatch {
 public:
  static constexpr double kCheckSeconds = 0.25;  // how often the device is looked at
  static constexpr double kRetrySeconds = 5.0;   // how often a missing device is tried again

  // `open`: a device is open; `lost`: it stopped (disappeared); `outputs`: output devices the
  // system lists now. True when the default device should be opened (again) now.
  bool Due(double now, bool open, bool lost, int outputs);

 private:
  bool started_ = false;
  double next_check_ = 0, next_retry_ = 0;
  int outputs_ = -1;
};

// Opens the default sound device (SDL_AUDIODRIVER chooses the driver). nullptr, with the
// reason in `error`, when sound cannot start at all (no driver); a backend whose hasDevice()
// is false, with the reason in `error`, when no device opens now (it tries again later).
std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& error);

// Closes the device and opens the default one again as if it had disappeared (tests; a
// backend of another kind is left alone). False when no device opened.
bool ReopenMixerDevice(AudioBackend& backend);

}  // namespace ts::engine
