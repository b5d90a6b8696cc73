// SPDX-License-Identifier: MIT
// platform/app.h: suspending the running engine behind a full-screen advert.
#include "platform/app.h"
#include "engine/engine.h"

namespace ts {

namespace App {
void Suspend(std::function<void(double real_dt)> tick) {
  if (!tick) return;
  engine::Engine::Get().Suspend(std::move(tick));
}
void Resume() {
  engine::Engine::Get().Resume();
}
bool IsSuspended() {
  return engine::Engine::Get().suspended();
}
}  // namespace App

}  // namespace ts
