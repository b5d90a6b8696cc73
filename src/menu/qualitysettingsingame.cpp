// SPDX-License-Identifier: MIT
#include "menu/qualitysettingsingame.h"

#include "platform/device.h"
#include "platform/playersettings.h"

namespace ts {

int QualitySettingsInGame::Automaticlevel(int memory_mb) {
  return memory_mb <= 2048 ? 0 : 2;
}

void QualitySettingsInGame::Start() {
  const int fixed = PlayerSettings::Get().quality;
  Device::SetQualityLevel(fixed >= 0 ? fixed : Automaticlevel(Device::systemMemorySize()), false);
}

}  // namespace ts
