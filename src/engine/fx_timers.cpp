// SPDX-License-Identifier: MIT
#include "engine/fx_timers.h"

#include "engine/clock.h"
#include "platform/fxtimer.h"

namespace ts::engine {

namespace {
// Process-wide, so an id held over from an earlier race or game can never name a new timer.
int g_next_id = 1;
}  // namespace

int FxTimers::Start(Component& owner, double period, std::function<void()> routine, int calls) {
  Slot* slot = nullptr;
  // Any free slot but the one whose routine is running now (replacing it would destroy the
  // routine under itself). A slot taken during a tick waits for the next frame like a new one.
  for (Slot& s : slots_)
    if (s.id < 0 && &s != running_) {
      slot = &s;
      break;
    }
  if (!slot) slot = &slots_.emplace_back();
  slot->id = g_next_id++;
  slot->owner = &owner;
  slot->period = period;
  slot->sum = 0;
  slot->calls_left = calls > 0 ? calls : 0;
  slot->started_frame = Engine::Get().inFrame() ? Engine::Get().clock().frame : -1;
  slot->routine = std::move(routine);
  return slot->id;
}

FxTimers::Slot* FxTimers::Find(int id) {
  if (id < 0) return nullptr;
  for (Slot& s : slots_)
    if (s.id == id) return &s;
  return nullptr;
}

const FxTimers::Slot* FxTimers::Find(int id) const {
  return const_cast<FxTimers*>(this)->Find(id);
}

void FxTimers::Stop(int id) {
  Slot* s = Find(id);
  if (!s) return;
  s->id = -1;
  s->owner.Reset();
  // Clearing the routine while it runs would destroy it under itself; a free slot's routine is
  // simply replaced when the slot is taken again.
  if (s != running_) s->routine = nullptr;
}

bool FxTimers::IsRunning(int id) const {
  const Slot* s = Find(id);
  return s && s->owner.IsLive();
}

void FxTimers::Tick(double scaled_delta, std::int64_t frame) {
  if (!(scaled_delta > 0)) return;
  // Timers started by a routine during this tick are appended and wait for the next frame.
  const std::size_t n = slots_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Slot& s = slots_[i];
    if (s.id < 0) continue;
    if (!s.owner.IsLive()) {
      s.id = -1;
      continue;
    }
    if (s.started_frame == frame) continue;
    s.sum += scaled_delta;
    if (s.sum + Clock::kEpsilon < s.period) continue;
    s.sum = 0;  // the excess is dropped: periods round up to whole frames
    if (s.calls_left > 0 && --s.calls_left == 0) {
      s.id = -1;  // a last call: stopped before it runs, so the routine may start a new one
      s.owner.Reset();
    }
    running_ = &s;
    s.routine();
    running_ = nullptr;
  }
}

void FxTimers::SceneUnloaded() {
  for (Slot& s : slots_) {
    s.id = -1;
    s.owner.Reset();
    s.routine = nullptr;
  }
}

}  // namespace ts::engine

namespace ts::FxTimer {

int Start(Component& owner, double period_seconds, std::function<void()> routine, int calls) {
  return engine::FxTimers::Get().Start(owner, period_seconds, std::move(routine), calls);
}

void Stop(int id) {
  engine::FxTimers::Get().Stop(id);
}

bool IsRunning(int id) {
  return engine::FxTimers::Get().IsRunning(id);
}

}  // namespace ts::FxTimer
