// SPDX-License-Identifier: MIT
// The stand-alone bike model: fifty model bikes riding its test track under the keys
// (throttle, weaving, a hand brake now and then), one physics step per frame.
#include <chrono>

#include "bench/bench.h"
#include "bikemodel/bikemodel.h"
#include "content/bikemodel_scene.h"
#include "content/game_scenes.h"
#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/physics.h"
#include "platform/scenes.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBikes = 50;
constexpr int kWarmup = 100;
constexpr int kSteps = 600;

Result Bikemodel() {
  engine::TestContext ctx = BuiltGame({}, 0.02);  // a frame is one physics step
  engine::LogCapture quiet;  // fifty "Calling Ai Script..." lines
  content::SetBikemodelChoice({ControlMode::simple, true});
  SceneManager::LoadScene(content::kBikemodelSceneName);
  ctx.StepFrames(1);
  Result r;
  AIControl* first = content::SceneBikemodel();
  if (!first) return r;
  std::vector<AIControl*> bikes{first};
  for (int i = 1; i < kBikes; ++i) {
    GameObject* b = Instantiate("Bikemodel/Testbike");
    if (!b) return r;
    // Rows of ten across the track, five deep.
    b->transform().SetPosition({-22.5 + 5 * (i % 10), 0.1, -8.0 * (i / 10)});
    bikes.push_back(b->GetComponent<AIControl>());
  }
  engine::InputState& in = ctx.engine().input();
  in.vertical = 1;
  std::vector<double> step_ms;
  for (int step = 0; step < kWarmup + kSteps; ++step) {
    // Weave every two seconds, and a hand brake for half a second in every five.
    in.horizontal = (step / 100) % 2 ? 0.6 : -0.6;
    in.jump = step % 250 >= 225;
    const auto t0 = Clock::now();
    ctx.StepFrames(1);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (step >= kWarmup) step_ms.push_back(ms);
  }
  double speed = 0, z = 0;
  for (const AIControl* b : bikes) {
    speed += b->speed;
    z += b->transform().position().z;
  }
  r.samples = std::move(step_ms);
  r.extra["bikes"] = kBikes;
  r.extra["mean_speed"] = speed / kBikes;
  r.extra["mean_z"] = z / kBikes;
  r.extra["physics_steps"] = ctx.clock().physics_steps;
  return r;
}

}  // namespace

void RegisterBikemodelScenarios() {
  Register({"bikemodel", "ms",
            "fifty bike models riding their test track headless: one physics step (the models' "
            "step and frame, and the wheels and bodies)",
            Bikemodel});
}

}  // namespace ts::bench
