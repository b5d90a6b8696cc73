// SPDX-License-Identifier: MIT
// Small helpers shared by the physics backend's files.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/physics/physics_world.h"

namespace ts::engine {

// Sizes at or below this are treated as no shape at all (a coin scaled to zero).
inline constexpr double kTinyLength = 1e-9;

// Changes whenever any transform from `t` up to (not including) `stop` changes or is
// re-parented: a hash of each level's identity and change stamp.
inline std::uint64_t ChainStamp(const Transform* t, const Transform* stop) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (; t && t != stop; t = t->parent()) {
    h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 0x100000001b3ull;
    h = (h ^ t->changeStamp()) * 0x100000001b3ull;
  }
  return h;
}

inline Vec3 LinearFactor(RigidbodyConstraints c) {
  return {HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0 : 1.0,
          HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0 : 1.0,
          HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0 : 1.0};
}

inline Vec3 AngularFactor(RigidbodyConstraints c) {
  return {HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0 : 1.0,
          HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0 : 1.0,
          HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0 : 1.0};
}

// The Bullet shape for a measured collider (a wheel is a sphere, for rays).
std::unique_ptr<btCollisionShape> MakeShape(const ColliderRec& c);
// Volume of the measured shape, for the centre of mass.
double ShapeVolume(const ColliderRec& c);

}  // namespace ts::engine
