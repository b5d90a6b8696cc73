// SPDX-License-Identifier: MIT
// The animators whose arms the IK pass solves, in the order they were enabled. The engine runs
// the pass once a frame, after every object's after-frame step, so goals that follow moving
// grips see where those grips were put this frame.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "platform/animator.h"

namespace ts::engine {

class AnimatorIKPass : public GameState {
 public:
  void Add(Animator* a);
  void Remove(Animator* a);
  void Run();

 private:
  std::vector<Handle<Animator>> animators_;
};

}  // namespace ts::engine
