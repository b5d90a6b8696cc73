// SPDX-License-Identifier: MIT
// The effects kit's repeating timers (platform/fxtimer.h), one table per running game.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "engine/engine.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace ts::engine {

class FxTimers : public GameState {
 public:
  static FxTimers& Get() { return Engine::Get().state<FxTimers>(); }

  int Start(Component& owner, double period, std::function<void()> routine, int calls);
  void Stop(int id);
  bool IsRunning(int id) const;
  // Adds the frame's scaled time to every timer and runs those that fell due, in start order.
  // A timer started during this frame waits for the next one.
  void Tick(double scaled_delta, std::int64_t frame);
  void SceneUnloaded() override;

 private:
  struct Slot {
    int id = -1;  // -1: free
    Handle<Component> owner;
    double period = 0;
    double sum = 0;
    int calls_left = 0;  // 0: no limit
    std::int64_t started_frame = -1;
    std::function<void()> routine;
  };
  Slot* Find(int id);
  const Slot* Find(int id) const;

  // A deque keeps a slot in place while its routine runs, whatever the routine starts.
  std::deque<Slot> slots_;
  const Slot* running_ = nullptr;  // the slot whose routine runs now
};

}  // namespace ts::engine
