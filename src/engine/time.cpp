// SPDX-License-Identifier: MIT
// platform/time.h: the game clock of the running engine.
#include "platform/time.h"
#include "engine/engine.h"
#include "platform/log.h"

namespace ts {

namespace Time {
double deltaTime() {
  auto& c = engine::Engine::Get().clock();
  return c.in_fixed_step ? engine::Clock::kFixedStep : c.delta;
}
double unscaledDeltaTime() {
  return engine::Engine::Get().clock().unscaled_delta;
}
double fixedDeltaTime() {
  return engine::Clock::kFixedStep;
}
double time() {
  return engine::Engine::Get().clock().time;
}
double fixedTime() {
  return engine::Engine::Get().clock().fixed_time;
}
double timeSinceLevelLoad() {
  const auto& c = engine::Engine::Get().clock();
  // Inside a physics step the step's own time counts, as the step's rules read it.
  return (c.in_fixed_step ? c.fixed_time : c.time) - c.level_load_time;
}
double realtimeSinceStartup() {
  return engine::Engine::Get().clock().real_time;
}
double timeScale() {
  return engine::Engine::Get().clock().time_scale;
}
void SetTimeScale(double scale) {
  if (!(scale >= 0) || scale > 100) {
    Log::Warning("Time scale {} is out of range; ignored", scale);
    return;
  }
  engine::Engine::Get().clock().time_scale = scale;
}
std::int64_t frameCount() {
  return engine::Engine::Get().clock().frame;
}
}  // namespace Time

}  // namespace ts
