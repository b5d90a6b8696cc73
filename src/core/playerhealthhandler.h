// A health bar: the bar's horizontal scale shows health out of 100.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class PlayerHealthHandler : public Component {
 public:
  Handle<GameObject> PlayerHelathBackBar;
  Handle<GameObject> PlayerHealthBar;
  Handle<GameObject> PlayerHealthBarMain;

  void SetHealthBar(int HealthValue);
};

}  // namespace ts
