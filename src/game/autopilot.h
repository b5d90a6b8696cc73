// SPDX-License-Identifier: MIT
// Rides the bike for long headless runs, benchmarks and bug reports: it looks ahead the way a
// rider would (rays along the lanes) and steers only through the tilt reading a player gives.
// It never touches game state.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace ts::engine {
struct InputState;
}

namespace ts::game {

class Autopilot {
 public:
  // Reads the road ahead of the bike and sets the tilt for this frame, and presses or lets go
  // of the fire button.
  void Drive(engine::InputState& input);

  // Hears every interface handler it presses (a recording writes them down).
  std::function<void(const std::string&)> on_handler;

 private:
  // Holds the fire button while something the turret can hit is in its window.
  void HoldFire(const Vec3& bike);
  void Press(const char* handler);
  double target_x_ = 0;
  long long frame_ = 0;
  bool braking_ = false;
  bool firing_ = false;
};

// Drives the autopilot in a window run: after input polling, so its tilt is the one the bike
// reads. With `unhurt` the bike also ignores contacts once it exists; `far_view` gives the
// camera a long lens, to see the traffic far down the road.
class AutopilotSystem : public engine::System {
 public:
  engine::Phase phase() const override { return engine::Phase::Pilot; }
  const char* name() const override { return "autopilot"; }
  AutopilotSystem(engine::Engine& game, bool drive, bool unhurt, bool far_view = false)
      : game_(game), drive_(drive), unhurt_(unhurt), far_view_(far_view) {}
  void BeginFrame() override;
  Autopilot& pilot() { return pilot_; }
  // Turns the unhurt aid on or off from now on (a bench that lets the bike be hurt for a
  // while); off, the bike takes shots again and keeps whatever shield it has.
  void SetUnhurt(bool on);

 private:
  engine::Engine& game_;
  Autopilot pilot_;
  bool drive_, unhurt_, far_view_;
};

}  // namespace ts::game
