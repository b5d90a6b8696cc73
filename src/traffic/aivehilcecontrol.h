// The traffic and pickup spawner; `Istwoway` is copied from the menu's choice when it is made.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class AIvehilcecontrol : public Component {
 public:
  static bool Istwoway;
  static Handle<AIvehilcecontrol> Obj;
};

}  // namespace ts
