#include "content/scenes.h"

#include "content/race_statics.h"
#include "platform/state_hash.h"
#include "content/showroom.h"

#include "platform/object.h"
#include "platform/scenes.h"

namespace ts::content {

void RegisterAll() {
  RegisterStaticsHash(&HashRaceStatics);
  // The loader, menu and race scenes are filled in as their subsystems arrive; until then
  // each holds only its root object so loads, notifications and the clock can be exercised.
  SceneManager::Register(kLoaderScene, "Loader", [] { CreateObject("Loader"); });
  SceneManager::Register(kMenuScene, kMenuSceneName, [] { CreateObject("Menu"); });
  SceneManager::Register(kRaceScene, kRaceSceneName, [] { CreateObject("Ingame"); });
  SceneManager::Register(kShowroomScene, kShowroomSceneName,
                         [] { BuildShowroom(kShowroomRoadZ); });
}

}  // namespace ts::content
