// Rides the bike for long headless runs, benchmarks and bug reports: it looks ahead the way a
// rider would (rays along the lanes) and steers only through the tilt reading a player gives.
// It never touches game state.
#pragma once

namespace ts::engine {
struct InputState;
}

namespace ts::app {

class Autopilot {
 public:
  // Reads the road ahead of the bike and sets the tilt for this frame.
  void Drive(engine::InputState& input);

 private:
  double target_x_ = 0;
};

}  // namespace ts::app
