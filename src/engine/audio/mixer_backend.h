// SPDX-License-Identifier: MIT
// The SDL_mixer backend: plays the audio system's voices on mixer channels.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_system.h"

namespace ts::engine {

// Opens the default sound device (SDL_AUDIODRIVER chooses the driver). nullptr, with the
// reason in `error`, when there is none.
std::unique_ptr<AudioBackend> OpenMixerBackend(std::string& error);

}  // namespace ts::engine
