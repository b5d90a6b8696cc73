// SPDX-License-Identifier: MIT
#include "menu/qualitysettingsingame.h"

#include "platform/device.h"
#include "platform/playersettings.h"

namespace ts {

// Sets the quality level at scene start, casting a named setting straight to its level number, so
// the enum's values must stay equal to the levels the device expects.
int QualitySettingsInGame::Automaticlevel(int memory_mb) {
  return memory_mb <= 2048 ? 0 : 2;
}

void QualitySettingsInGame::Start() {
  const PlayerSettings::Quality q = PlayerSettings::Get().quality;
  Device::SetQualityLevel(q == PlayerSettings::Quality::Automatic
                              ? Automaticlevel(Device::systemMemorySize())
                              : static_cast<int>(q),
                          false);
}

}  // namespace ts
