#include "core/gamemanager.h"

namespace ts {

Handle<GameManager> GameManager::Instance;

void GameManager::Awake() {
  Instance = this;
  CarBlastIndex = -1;
}

}  // namespace ts
