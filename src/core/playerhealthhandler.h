// SPDX-License-Identifier: MIT
// A health bar over a vehicle: the bar's horizontal scale is the health in whole points / 100.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class PlayerHealthHandler : public Component {
 public:
  Handle<GameObject> PlayerHelathBackBar;
  Handle<GameObject> PlayerHealthBar;  // the only part code changes
  Handle<GameObject> PlayerHealthBarMain;

  void SetHealthBar(int HealthValue);
};

}  // namespace ts
