// SPDX-License-Identifier: MIT
#include "engine/audio/spatial.h"

#include <algorithm>
#include <cmath>

namespace ts::engine {

namespace {
// A source hard to one side keeps a little of its sound in the far ear, as speakers in a room
// would; a fully silent ear sounds broken rather than positional.
constexpr double kMaxPan = 0.85;
constexpr double kMinDoppler = 0.5, kMaxDoppler = 2.0;
}  // namespace

double DistanceGain(AudioRolloffMode mode, double min_distance, double max_distance,
                    double distance) {
  if (distance <= min_distance) return 1.0;
  switch (mode) {
    case AudioRolloffMode::Linear:
      if (distance >= max_distance) return 0.0;
      return 1.0 - (distance - min_distance) / (max_distance - min_distance);
    case AudioRolloffMode::Logarithmic: {
      const double d = std::min(distance, std::max(max_distance, min_distance));
      return min_distance <= 0 ? 0.0 : min_distance / d;
    }
  }
  return 1.0;
}

double DopplerFactor(const EarPose& listener, const Vec3& source_pos, const Vec3& source_vel,
                     double doppler_level) {
  if (doppler_level <= 0) return 1.0;
  Vec3 to_source = source_pos - listener.position;
  const double dist = to_source.Length();
  if (dist < 1e-6) return 1.0;
  const Vec3 dir = to_source / dist;
  // Speeds along the line between them; positive when closing in.
  const double c = kSpeedOfSound;
  double listener_closing = Dot(listener.velocity, dir) * doppler_level;
  double source_closing = -Dot(source_vel, dir) * doppler_level;
  listener_closing = std::clamp(listener_closing, -0.9 * c, 0.9 * c);
  source_closing = std::clamp(source_closing, -0.9 * c, 0.9 * c);
  const double f = (c + listener_closing) / (c - source_closing);
  return std::clamp(f, kMinDoppler, kMaxDoppler);
}

VoiceMix ComputeMix(const SourceMixSettings& s, const EarPose* listener, const Vec3& source_pos,
                    const Vec3& source_vel) {
  VoiceMix m;
  const double blend = std::clamp(s.spatial_blend, 0.0, 1.0);
  double gain = s.volume, pan = 0;
  if (listener && blend > 0) {
    const Vec3 to_source = source_pos - listener->position;
    const double dist = to_source.Length();
    const double att = DistanceGain(s.rolloff, s.min_distance, s.max_distance, dist);
    gain *= 1.0 + blend * (att - 1.0);
    if (dist > 1e-6) {
      const Vec3 right = listener->rotation * Vec3::Right();
      pan = blend * kMaxPan * std::clamp(Dot(to_source / dist, right), -1.0, 1.0);
    }
    const double doppler = DopplerFactor(*listener, source_pos, source_vel, s.doppler_level);
    m.rate = 1.0 + blend * (doppler - 1.0);
  }
  // Balance law: the centre is full in both ears; turning towards one side only takes away
  // from the other.
  m.left = gain * (1.0 - std::max(0.0, pan));
  m.right = gain * (1.0 + std::min(0.0, pan));
  return m;
}

}  // namespace ts::engine
