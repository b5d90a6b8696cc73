// SPDX-License-Identifier: MIT
// A coin's spin: the coin rows' stand-in for an animator, switched off behind the player and
// restarted (rebound) whenever the coin is shown again.
#pragma once

#include "platform/object.h"

namespace ts {

class Coinspin : public Component {
 public:
  double degreesPerSecond = 180;
  void Update() override;
  // Back to the first pose: the spin restarts.
  void Rebind();
};

}  // namespace ts
