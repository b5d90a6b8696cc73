// SPDX-License-Identifier: MIT
#include "race/createplayer.h"

#include <string>

#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "enemies/aicontrol.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "race/gamecontrol.h"
#include "weapons/firecontroller.h"
#include "weapons/turrets.h"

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
  // Traffic between the camera and the bike must not hide it.
  for (MeshRenderer* r : bike->GetComponentsInChildren<MeshRenderer>(true)) {
    r->showThroughOccluders = true;
    // The player's rider wears a lighter suit than the enemies' dark one, lit a little from
    // within at night, so it reads against the dark road.
    if (r->gameObject().name() == "Rider") {
      Material& suit = r->material();
      suit.color = Color(0.42f, 0.46f, 0.55f);
      if (Menupage::Nightmode) suit.emission = Color(0.16f, 0.17f, 0.2f);
    }
  }
  if (auto* box = bike->GetComponentInChildren<BoxCollider>(true)) {
    box->gameObject().SetName("PlayerCollider");
    box->gameObject().SetTag(Tags::Player);
    // A layer of its own: enemy shots meet the bike and not the road, obstacles and triggers.
    box->gameObject().SetLayer(Layers::Playerbody);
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
    gc->PlayerTurretControllerRef = bike->GetComponentInChildren<PlayerTurretController>(true);
  }
  // The enemy's turret and gun stay on the enemies' copies only.
  if (auto* t = bike->GetComponentInChildren<AITurretController>(true)) Destroy(t);
  if (auto* f = bike->GetComponentInChildren<AIFireController>(true)) Destroy(f);
  PlayerFireController::instance = bike->GetComponentInChildren<PlayerFireController>(true);
}

}  // namespace ts
