// SPDX-License-Identifier: MIT
// The engine's clocks. Game time is scaled by the time scale; real time is not.
#pragma once

#include <cstdint>

namespace ts::engine {

struct Clock {
  static constexpr double kFixedStep = 0.02;  // the game's per-step constants are tuned for this
  static constexpr double kEpsilon = 1e-9;    // absorbs rounding in sums of frame times

  double time = 0;             // game clock at the current frame
  double fixed_time = 0;       // game clock at the last physics step
  double level_load_time = 0;  // game clock when the current scene was loaded
  double delta = 0;            // scaled frame time
  double unscaled_delta = 0;   // real frame time
  double real_time = 0;        // real time since start-up (run time in headless runs)
  double time_scale = 1;
  double max_delta = 1.0 / 3.0;  // a long frame advances the game by at most this much
  std::int64_t frame = 0;
  std::int64_t physics_steps = 0;
  bool in_fixed_step = false;

  // The game's notion of "now" for scheduling: the clock of the current frame.
  bool Reached(double due) const { return time + kEpsilon >= due; }
  bool RealReached(double due) const { return real_time + kEpsilon >= due; }
};

}  // namespace ts::engine
