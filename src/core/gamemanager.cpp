#include "core/gamemanager.h"

namespace ts {

Handle<GameManager> GameManager::Instance;

void GameManager::Awake() {
  Instance = this;
  CarBlastIndex = -1;
  AIList.clear();
}

int GameManager::NextBlastIndex() {
  if (CarBlastEffect.empty()) return -1;
  ++CarBlastIndex;
  if (CarBlastIndex >= static_cast<int>(CarBlastEffect.size())) CarBlastIndex = 0;
  return CarBlastIndex;
}

}  // namespace ts
