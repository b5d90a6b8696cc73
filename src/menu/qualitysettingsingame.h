// SPDX-License-Identifier: MIT
// Picks the graphics quality when its scene starts: the player's fixed level from the settings,
// else by the device's memory (level 0 up to 2048 MB, level 2 above), without applying
// expensive changes at once: the renderer takes them up at the next scene load.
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
