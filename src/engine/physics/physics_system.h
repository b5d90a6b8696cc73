// SPDX-License-Identifier: MIT
// Plugs rigid-body and wheel physics (Bullet, double precision) into a running game.
#pragma once

#include <cstddef>

namespace ts::engine {

class Engine;

// Adds the physics backend to `engine`. Bodies and colliders that are already enabled join it
// at once. Adding it twice does nothing.
void AddPhysicsSystem(Engine& engine);

// Counters for tests and benchmarks; zeros without a backend.
struct PhysicsStats {
  std::size_t bodies = 0;         // registered rigid bodies
  std::size_t colliders = 0;      // registered colliders of every kind
  std::size_t touching = 0;       // collider pairs touching or overlapping after the last step
  std::size_t contactEvents = 0;  // enter and exit calls dispatched, since the start
};
PhysicsStats GetPhysicsStats(const Engine& engine);

}  // namespace ts::engine
