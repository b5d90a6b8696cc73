// SPDX-License-Identifier: MIT
// A headless game for tests: null backends, an in-memory store unless one is given, a fixed
// frame time, and stepping by frames, physics steps or seconds.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/engine.h"
#include "engine/settings_store.h"

namespace ts::engine {

class TestContext {
 public:
  explicit TestContext(std::uint64_t seed = 1, std::unique_ptr<Store> store = nullptr,
                       double frame_dt = 1.0 / 60.0)
      : engine_(std::make_unique<Engine>(std::move(store), seed)), frame_dt_(frame_dt) {}
  // Steps a game built elsewhere (game::BuildGame: a whole race or menu), and keeps it.
  TestContext(std::unique_ptr<Engine> engine, double frame_dt)
      : engine_(std::move(engine)), frame_dt_(frame_dt) {}

  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }
  Clock& clock() { return engine_->clock(); }
  double frameDt() const { return frame_dt_; }
  void SetFrameDt(double dt) { frame_dt_ = dt; }

  void StepFrames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Frame(frame_dt_);
  }
  // Runs frames until `n` more physics steps have happened (none happen at time scale 0,
  // so this gives up after a generous number of frames).
  void StepPhysics(int n = 1) {
    const std::int64_t target = engine_->clock().physics_steps + n;
    for (int guard = 0; engine_->clock().physics_steps < target && guard < n * 1000 + 100; ++guard)
      engine_->Frame(frame_dt_);
  }
  // Runs frames for `seconds` of run time (frames x frame time, whatever the time scale).
  void StepSeconds(double seconds) {
    const auto frames = static_cast<std::int64_t>(seconds / frame_dt_ + 0.5);
    for (std::int64_t i = 0; i < frames; ++i) engine_->Frame(frame_dt_);
  }

 private:
  std::unique_ptr<Engine> engine_;
  double frame_dt_;
};

}  // namespace ts::engine
