// SPDX-License-Identifier: MIT
#include "enemies/createaiplayer.h"

#include <algorithm>

#include "core/freeobject.h"
#include "core/gamemanager.h"
#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "enemies/aicontrol.h"
#include "enemies/helicoptercontroller.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/state_hash.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"
#include "weapons/firecontroller.h"
#include "weapons/turrets.h"

namespace ts {

// Spawns enemies from named timers. CreateAIs queues CreateEnemy, CreateBasicEnemy and
// CreateRandomMainEnemy, and each of them reads the player's z, writes a position to AIPos and
// hands a name to Spawn, which reads AIPos back. Spawn adds the new object to GameManager's
// AIList. The two random schedules first call HasRoom, which sweeps that list and compares it with
// the cap, while CreateEnemy walks the mission's list by EnemyCreatedCount.
Handle<CreateAIplayer> CreateAIplayer::Instance;

CreateAIplayer::CreateAIplayer() {
  // These strings must match the names CreateAIs passes to Invoke and InvokeRepeating, since the
  // timers find their methods by name.
  Bind("CreateEnemy", &CreateAIplayer::CreateEnemy);
  Bind("CreateBasicEnemy", &CreateAIplayer::CreateBasicEnemy);
  Bind("CreateRandomMainEnemy", &CreateAIplayer::CreateRandomMainEnemy);
}

void CreateAIplayer::Awake() {
  Instance = this;
}

void CreateAIplayer::Start() {
  Log::Info("------------- create AI Player start");
  IsTesting = false;
  AIPlayerIndex = Random::Range(1, 21);
}

void CreateAIplayer::OnDestroy() {
  // Clears the handle only while it still points here, so a newer spawner that has set it in its
  // own Awake keeps its place.
  if (Instance.Get() == this) Instance = nullptr;
}

void CreateAIplayer::CreateAIs() {
  // Cancels nothing: every call (each resume runs it again) adds one more set of schedules.
  if (Menupage::Missionmode) {
    EnemyCreatedCount = 0;
    const auto m = static_cast<std::size_t>(UIcontrol::Missionnumber);
    if (UIcontrol::Missionnumber >= 0 && m < EnemyGenerateList.size()) {
      const EnemyGenerationHandler& e = EnemyGenerateList[m];
      // The queued calls carry no index: CreateEnemy takes entries in the order the timers fire.
      // With delays of 30 and 10, entry 0 would appear at 10 s, so delays must rise along the list
      // to stay with their own enemies. Each per-enemy list needs at least TotalEnemies entries.
      for (int i = 0; i < e.TotalEnemies; ++i)
        Invoke("CreateEnemy", e.DelayTimeToCreate[static_cast<std::size_t>(i)]);
    } else {
      Log::Error("------------ CreateAIs: no enemy list for mission {}", UIcontrol::Missionnumber);
    }
    // Outside the bounds check, so basic riders come even when the mission has no list. The first
    // is due after 15 s, then at 25, 35 and so on.
    InvokeRepeating("CreateBasicEnemy", 15, 10);
    return;
  }
  Log::Info("--------- UI Control IsEndless Mode");
  InvokeRepeating("CreateRandomMainEnemy", 20, 25);
  InvokeRepeating("CreateBasicEnemy", 15, 15);
}

// Leaves z untouched when it returns false, so callers must test the result before using it.
bool CreateAIplayer::PlayerZ(double& z) const {
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  if (!gc) return false;
  z = gc->transform().position().z;
  return true;
}

void CreateAIplayer::CreateEnemy() {
  Log::Info("------------ CreateEnemyPlayer");
  Log::Info("CreateEnemy");
  const auto m = static_cast<std::size_t>(UIcontrol::Missionnumber);
  if (UIcontrol::Missionnumber < 0 || m >= EnemyGenerateList.size()) return;
  const EnemyGenerationHandler& e = EnemyGenerateList[m];
  // A resume sets the count back to 0 while calls of the earlier set are still pending, so a
  // late call can find the count past the list.
  const int i = EnemyCreatedCount;
  if (i < 0 || i >= e.TotalEnemies) {
    Log::Error("------------ CreateEnemy: entry {} is past mission {}'s {} enemies", i,
               UIcontrol::Missionnumber, e.TotalEnemies);
    return;
  }
  const auto at = static_cast<std::size_t>(i);
  double pz = 0;
  // Returning before the count moves keeps this entry for the next queued call.
  if (!PlayerZ(pz)) return;
  AIPos = {static_cast<double>(Random::Range(-5, 5)), 0,
           e.EnemyCreatePos[at] != 0 ? pz + 300 : pz - 10};
  GameObject* parent = AIvehilcecontrol::Obj ? AIvehilcecontrol::Obj->MainEnemyParent.Get()
                                             : FindObject("MainEnemyParent");
  Spawn(e.EnemyNames[at], parent, false);
  // Moves on even if Spawn found no template, so one bad name costs its own entry and does not
  // block those after it.
  ++EnemyCreatedCount;
}

void CreateAIplayer::CreateBasicEnemy() {
  Log::Info("CreateEnemy");
  double pz = 0;
  if (!PlayerZ(pz) || EnemyBasicNames.empty()) return;
  // A tick at the cap is dropped, not postponed, and leaves enemyCreatePos as it was.
  if (!HasRoom()) {
    ++skipped_at_cap;
    return;
  }
  // Alternates behind and ahead. From the initial -1, with the player at z 1000, the riders appear
  // at 990, 1150, 990, 1150, as enemyCreatePos goes -1, 0, 1, 0.
  const int p = enemyCreatePos;
  enemyCreatePos = p + 1 >= 2 ? 0 : p + 1;
  const double z = p != 0 ? pz - 10 : pz + 150;
  AIPos = {static_cast<double>(Random::Range(-5, 5)), 0, z};
  const auto n =
      static_cast<std::size_t>(Random::Range(0, static_cast<int>(EnemyBasicNames.size())));
  GameObject* parent =
      AIvehilcecontrol::Obj ? AIvehilcecontrol::Obj->BasicEnemyParent.Get() : FindObject("Enemies");
  GameObject* o = Spawn(EnemyBasicNames[n], parent, true);
  if (!o) return;
  GameManager* gm = GameManager::Instance.Get();
  // With no bullet types listed, the gun keeps the kind its template came with.
  if (gm && !gm->BasicEnemyBulletTypes.empty())
    if (auto* f = o->GetComponentInChildren<AIFireController>(true)) {
      const int k = Random::Range(0, static_cast<int>(gm->BasicEnemyBulletTypes.size()));
      f->DefaultFXType =
          static_cast<WeaponKind>(gm->BasicEnemyBulletTypes[static_cast<std::size_t>(k)]);
    }
}

void CreateAIplayer::CreateRandomMainEnemy() {
  Log::Info("------------ CreateEnemyPlayer");
  Log::Info("CreateEnemy");
  double pz = 0;
  if (!PlayerZ(pz) || EnemyMainNames.empty()) return;
  if (!HasRoom()) {
    ++skipped_at_cap;
    return;
  }
  const auto n =
      static_cast<std::size_t>(Random::Range(0, static_cast<int>(EnemyMainNames.size())));
  AIPos = {static_cast<double>(Random::Range(-5, 5)), 0, pz + 400};
  GameObject* parent = AIvehilcecontrol::Obj ? AIvehilcecontrol::Obj->MainEnemyParent.Get()
                                             : FindObject("MainEnemyParent");
  Spawn(EnemyMainNames[n], parent, false);
}

GameObject* CreateAIplayer::Spawn(const std::string& name, GameObject* parent, bool basic) {
  GameObject* o = Instantiate("NewCars/" + name, AIPos, Quat::Identity());
  if (!o) {
    Log::Error("------------ CreateEnemy: no enemy template NewCars/{}", name);
    return nullptr;
  }
  // The player-only behaviour goes before its first start would take the race's intro flags.
  if (auto* gc = o->GetComponent<Gamecontrol>()) Destroy(gc);
  if (GameManager* gm = GameManager::Instance.Get()) gm->AIList.emplace_back(o);
  if (parent) o->transform().SetParent(&parent->transform(), true);
  o->SetName("AIPlayer");
  auto tag = [](GameObject& c) {
    c.SetName("AICollider");
    c.SetTag(Tags::AI);
    c.SetLayer(Layers::Vehiclebody);
  };
  if (auto* box = o->GetComponentInChildren<BoxCollider>(true)) tag(box->gameObject());
  // Templates with a capsule are also turned from the identity rotation they were created with;
  // those with only a box keep it.
  if (auto* capsule = o->GetComponentInChildren<CapsuleCollider>(true)) {
    o->transform().SetEulerAngles({20, -150, 0});
    tag(capsule->gameObject());
  }
  // An enemy is driven by one controller or the other. The health bar reference is looked up
  // before SetPlayerHealth, which draws through it.
  if (AIcontrol* ai = o->GetComponent<AIcontrol>()) {
    ai->IsBasicEnemy = basic;
    ai->PlayerHealth = 100;
    if (GameObject* bar = ai->PlayerHealthObj.Get())
      ai->PlayerHealthRef = bar->GetComponent<PlayerHealthHandler>();
    ai->SetPlayerHealth();
    ai->SetEnemyMark();
  } else if (auto* heli = o->GetComponent<HelicopterController>()) {
    heli->IsBasicEnemy = basic;
    heli->PlayerHealth = 100;
    if (GameObject* bar = heli->PlayerHealthObj.Get())
      heli->PlayerHealthRef = bar->GetComponent<PlayerHealthHandler>();
    heli->SetPlayerHealth();
  }
  if (auto* t = o->GetComponentInChildren<PlayerTurretController>(true)) Destroy(t);
  if (auto* f = o->GetComponentInChildren<PlayerFireController>(true)) Destroy(f);
  // Counted only here, after the template check, so failed creations do not show in the totals.
  ++created;
  ++by_name[name];
  return o;
}

bool CreateAIplayer::HasRoom() {
  GameManager* gm = GameManager::Instance.Get();
  if (!gm) return true;
  double pz = 0;
  // Without a player there is no distance to judge by, so the sweep then only drops dead handles.
  const bool have_player = PlayerZ(pz);
  auto& list = gm->AIList;
  for (auto it = list.begin(); it != list.end();) {
    GameObject* o = it->Get();
    AIcontrol* ai = o ? o->GetComponent<AIcontrol>() : nullptr;
    // With the player at z 1000, a rider at 699 is retired and one at 700 stays. Helicopters have
    // no AIcontrol, so they are never retired here and hold their place until they crash.
    if (o && ai && have_player && !ai->IsCrashed &&
        o->transform().position().z < pz - kLeftBehind) {
      // Out of the race for good: no kill, no blast; its place at the cap is free again.
      ++retired;
      // The raw pointer o was taken before the erase, so the object can still be freed once its
      // entry is gone.
      it = list.erase(it);
      FreeObject(*o);
      continue;
    }
    it = o ? it + 1 : list.erase(it);
  }
  // Scripted enemies count too: at a cap of 12, eleven entries leave room and twelve do not,
  // whoever created them.
  return static_cast<int>(list.size()) < AIListLength;
}

int CreateAIplayer::Alive() const {
  GameManager* gm = GameManager::Instance.Get();
  if (!gm) return 0;
  // Skips handles whose object is gone, because dead entries stay in the list until the next
  // HasRoom sweep.
  return static_cast<int>(std::count_if(gm->AIList.begin(), gm->AIList.end(),
                                        [](const Handle<GameObject>& h) { return h.Get(); }));
}

void CreateAIplayer::HashState(StateHasher& h) const {
  h.Add(EnemyCreatedCount);
  h.Add(enemyCreatePos);
  h.Add(created);
  h.Add(skipped_at_cap);
  h.Add(retired);
}

}  // namespace ts
