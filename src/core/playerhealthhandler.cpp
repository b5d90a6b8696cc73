// SPDX-License-Identifier: MIT
#include "core/playerhealthhandler.h"

namespace ts {

// Scales the health bar along x; dividing by 100.0 makes 75 points 0.75, not 0.
void PlayerHealthHandler::SetHealthBar(int HealthValue) {
  if (GameObject* bar = PlayerHealthBar.Get())
    bar->transform().SetLocalScale({HealthValue / 100.0, 1, 1});
}

}  // namespace ts
