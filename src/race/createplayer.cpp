#include "race/createplayer.h"

#include <string>

#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "enemies/aicontrol.h"
#include "menu/upgradepage.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "race/gamecontrol.h"

namespace ts {

void Createplayer::Awake() {
  const int n = Upgradepage::Bikeindexvalue + 1;
  const std::string name = "NewCars/NewCar" + std::to_string(n);
  const Vec3 at{transform().position().x, 0, transform().position().z};
  GameObject* bike = Instantiate(name, at, Quat::Identity());
  if (!bike) {
    Log::Error("------- Createplayer: no bike template {}", name);
    return;
  }
  bike->SetName("Player");
  if (auto* box = bike->GetComponentInChildren<BoxCollider>(true)) {
    box->gameObject().SetName("PlayerCollider");
    box->gameObject().SetTag(Tags::Player);
  }
  Gamecontrol* gc = bike->GetComponent<Gamecontrol>();
  if (gc)
    if (GameObject* holder = gc->PlayerHealthObj.Get())
      gc->PlayerHealthRef = holder->GetComponent<PlayerHealthHandler>();
  // Templates are shared with the enemy riders, so they carry the rider's controller too.
  if (AIcontrol* ai = bike->GetComponent<AIcontrol>()) Destroy(ai);
  if (gc) {
    Gamecontrol::Obj = gc;
    gc->PlayerHealth = 100;
    gc->SetPlayerHealth();
    // The turret and fire controllers are linked here once the weapons exist.
  }
}

}  // namespace ts
