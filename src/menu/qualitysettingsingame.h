// SPDX-License-Identifier: MIT
// Picks the graphics quality when its scene starts: the level the player named in the settings
// (LOW, MEDIUM, HIGH are levels 0, 1, 2), else by the device's memory (level 0 up to 2048 MB,
// level 2 above). The settings page applies a change at once; this keeps every scene to it.
#pragma once

#include "platform/object.h"

namespace ts {

class QualitySettingsInGame : public Component {
 public:
  void Start() override;
  // The level for a device of `memory_mb` when the player chose none.
  static int Automaticlevel(int memory_mb);
};

}  // namespace ts
