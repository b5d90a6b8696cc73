// SPDX-License-Identifier: MIT
// How loud a source is in each ear and how fast it plays, from where it and the listener are
// and how they move. Pure functions, shared by every backend, so the headless run computes
// exactly what a device would be told.
#pragma once

#include "platform/audio.h"
#include "platform/math.h"

namespace ts::engine {

inline constexpr double kSpeedOfSound = 343.0;  // world units (metres) per second

struct EarPose {
  Vec3 position;
  Quat rotation;
  Vec3 velocity;  // world units per second
};

struct SourceMixSettings {
  double volume = 1;  // source volume x one-shot scale x master volume
  double spatial_blend = 0;
  double min_distance = 1, max_distance = 500;
  AudioRolloffMode rolloff = AudioRolloffMode::Linear;
  double doppler_level = 1;
};

struct VoiceMix {
  double left = 0, right = 0;  // linear gains
  double rate = 1;             // playback rate from motion (the Doppler shift); pitch apart
};

// Attenuation at `distance` for the rolloff mode, 0..1.
double DistanceGain(AudioRolloffMode mode, double min_distance, double max_distance,
                    double distance);

// Pitch factor heard by a listener from a moving source, clamped to a sane range so that a
// teleport or a huge speed cannot make a voice screech.
double DopplerFactor(const EarPose& listener, const Vec3& source_pos, const Vec3& source_vel,
                     double doppler_level);

// The mix of one voice; `listener` nullptr: heard at the source (no distance, no pan).
VoiceMix ComputeMix(const SourceMixSettings& s, const EarPose* listener, const Vec3& source_pos,
                    const Vec3& source_vel);

}  // namespace ts::engine
