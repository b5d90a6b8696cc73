// SPDX-License-Identifier: MIT
#include "traffic/aivehilcecontrol.h"

#include <algorithm>
#include <string>

#include "core/gamemanager.h"
#include "core/playerhealthhandler.h"
#include "menu/menupage.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/state_hash.h"
#include "race/gamecontrol.h"
#include "traffic/coinset.h"
#include "traffic/movingaicar.h"
#include "traffic/trafficsleep.h"

namespace ts {

// Fills the road ahead of the player with traffic, coin rows, boosters and obstacle groups, driven
// by the repeating calls that Start sets up. Vehicles and obstacles share one spawn point,
// offsetvalue, which moves forward before either is placed, while coins and boosters are placed
// relative to the player. Vehicles come back through AddToPool and go out again through
// CreatePlayernow. Trafficsleep is stepped from FixedUpdate and is also told of new obstacle
// groups, muting and freezing.
bool AIvehilcecontrol::Istwoway = false;
Handle<AIvehilcecontrol> AIvehilcecontrol::Obj;

namespace {
constexpr double kCreateSpeed = 30;  // the player must ride faster than this for new traffic
// Reuse starts at 21 pooled vehicles; with 20 or fewer waiting, CreatePlayernow makes a new one.
constexpr std::size_t kReuseAbove = 20;

// The MovingAICar sits on the first child of a vehicle's root, not on the root itself. Returns
// null for a missing root or one without children.
MovingAICar* Behaviour(GameObject* root) {
  if (!root || root->transform().childCount() == 0) return nullptr;
  return root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
}
}  // namespace

AIvehilcecontrol::AIvehilcecontrol() : sleep_(std::make_unique<Trafficsleep>(*this)) {
  Bind("CheckPlayerspeed", &AIvehilcecontrol::CheckPlayerspeed);
  Bind("CheckBoosters", &AIvehilcecontrol::CheckBoosters);
  Bind("AddObstacle", &AIvehilcecontrol::AddObstacle);
  Bind("MuteallvehiclesSound", &AIvehilcecontrol::MuteallvehiclesSound);
  // The name is overloaded, so a lambda picks the freezing version. Releasing the traffic needs a
  // direct call with false.
  Bind("Makeallplayersstatic", [this] { Makeallplayersstatic(true); });
}

// Defined here, where Trafficsleep is a complete type, because the unique_ptr in the header knows
// it just by a forward declaration.
AIvehilcecontrol::~AIvehilcecontrol() = default;

void AIvehilcecontrol::Awake() {
  Obj = this;
  // Copied before Start, which takes the spawn interval and the lanes of the first vehicles from
  // it.
  Istwoway = Menupage::Checkistwoway;
}

void AIvehilcecontrol::Start() {
  AIgeneratetime = Istwoway ? 0.8f : 1.0f;
  if (Gamecontrol::Obj) Playerobj = &Gamecontrol::Obj->gameObject();
  if (Playerobj) Playerrigidbody = Playerobj->GetComponent<Rigidbody>();
  InvokeRepeating("CheckPlayerspeed", 1, AIgeneratetime);
  InvokeRepeating("CheckBoosters", 1, 5);
  // Sets offsetvalue at once, before the first timer tick can advance it, though the vehicles
  // themselves appear 0.15 s later.
  CreateInitialAIplayers();
  InvokeRepeating("AddObstacle", 3, 10);
}

void AIvehilcecontrol::FixedUpdate() {
  const bool steady = Playerobj && !Gamecontrol::Intronow && !Gamecontrol::Gamestopnow;
  const double player_z = Playerobj ? PlayerZ() : 0;
  // The front is the farthest of the player and the listed enemies, so traffic near an enemy
  // riding ahead is judged from that enemy and not from the player.
  double front_z = player_z;
  if (GameManager* gm = GameManager::Instance.Get())
    for (const Handle<GameObject>& h : gm->AIList)
      if (GameObject* e = h.Get()) front_z = std::max(front_z, e->transform().position().z);
  sleep_->Step(player_z, front_z, steady);
}

float AIvehilcecontrol::PlayerZ() const {
  return Playerobj ? static_cast<float>(Playerobj->transform().position().z) : 0.f;
}

float AIvehilcecontrol::PlayerSpeed() const {
  return Playerrigidbody ? static_cast<float>(Playerrigidbody->velocity().Length()) : 0.f;
}

void AIvehilcecontrol::CheckPlayerspeed() {
  if (!Playerrigidbody) return;
  if (PlayerSpeed() > kCreateSpeed) {
    CreatePlayernow();
    Createcoins();
  }
}

void AIvehilcecontrol::CreateInitialAIplayers() {
  for (int i = 0; i < InitialPlayersCount; ++i) StartCoroutine(Delaycreate(i));
  // Matches the last vehicle of the column: with the player at z 0 and 10 vehicles, index 9 stands
  // at 9 * 50 + 50 + 200 = 700, and this gives 700 too.
  offsetvalue = PlayerZ() + static_cast<float>(InitialPlayersCount) * 50 + 200;
}

Routine AIvehilcecontrol::Delaycreate(int indexvalue) {
  co_await WaitSeconds(0.15);
  const float z = PlayerZ() + static_cast<float>(indexvalue * 50 + 50) + 200;
  // Two-way traffic uses the five fixed lanes, one-way traffic any x within the band.
  const float x = Istwoway ? playerposxrandomvalues[static_cast<std::size_t>(Random::Range(0, 5))]
                           : Random::Range(-Playerposx, Playerposx);
  CreateVehicle(x, z);
}

void AIvehilcecontrol::CreatePlayernow() {
  // Advances before placing, so from 700 the next vehicle goes to 800, and an obstacle group after
  // it to 850.
  offsetvalue += 100;
  pos.z = offsetvalue;
  pos.x = Istwoway ? playerposxrandomvalues[static_cast<std::size_t>(Random::Range(0, 5))]
                   : Random::Range(-Playerposx, Playerposx);
  pos.y = 0;
  if (Poolvehicles.size() > kReuseAbove) {
    for (std::size_t i = 0; i < Poolvehicles.size(); ++i) {
      GameObject* v = Poolvehicles[i].Get();
      if (!v || v->activeSelf()) continue;
      MovingAICar* car = v->GetComponent<MovingAICar>();
      // The direction must be set before SetActive below, because the vehicle's OnEnable reads it
      // to turn round.
      if (car && Istwoway && pos.x < 0) {
        car->Istwoway = true;
        if (car->Rampobj) {
          // Ramp carriers always drive with the player, on the right half.
          car->Istwoway = false;
          pos.x = Random::Range(0.f, Playerposx);
        }
      }
      // The pool holds the behaviour object, not its root, so its own starting height is put back
      // along with the new x and z.
      temppos = {pos.x, car ? car->defaultPosY : 0.0, pos.z};
      v->transform().SetPosition(temppos);
      v->SetActive(true);
      // Out of the pool as soon as it is on the road, so it cannot be handed out twice; the loop
      // must end here because the indices have shifted.
      Poolvehicles.erase(Poolvehicles.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
  CreateVehicle(static_cast<float>(pos.x), static_cast<float>(pos.z));
}

// Used for the initial column and whenever the pool yields nothing. The direction is set after
// Instantiate, so the vehicle's Start applies the turn that its first OnEnable may have missed.
void AIvehilcecontrol::CreateVehicle(float x, float z) {
  const int n = GetNumber();
  GameObject* root =
      Instantiate("Prefabs/Vehicle" + std::to_string(n), {x, 0, z}, Quat::Identity());
  MovingAICar* car = Behaviour(root);
  if (!car) {
    Log::Error("traffic: 'Prefabs/Vehicle{}' has no traffic vehicle on its first child", n);
    return;
  }
  ++vehicles_created;
  // Keeps the root here but the child's body in the next list, which Makeallplayersstatic uses to
  // freeze the traffic.
  Allvehilces.emplace_back(root);
  Allvehiclesrigidbodies.emplace_back(car->gameObject().GetComponent<Rigidbody>());
  AttachHealthBar(*car);
  if (Istwoway && x < 0) {
    car->Istwoway = true;
    if (car->Rampobj) {
      car->Istwoway = false;
      // A ramp carrier drawn for the oncoming side is moved to x between 0 and Playerposx, keeping
      // its z.
      x = Random::Range(0.f, Playerposx);
      root->transform().SetPosition({x, 0, z});
    }
  }
}

int AIvehilcecontrol::GetNumber() {
  int n = Random::Range(1, 11);
  // Compares just the first 11 draws with earlier ones: after 3 and 7, a drawn 7 is drawn again,
  // and may still come out as 3 or 7. Later draws are plain random.
  if (Vehicleindex.size() <= 10) {
    for (int earlier : Vehicleindex)
      if (earlier == n) {
        n = Random::Range(1, 11);  // one redraw, not compared again
        break;
      }
  }
  Vehicleindex.push_back(n);
  number = n;
  return n;
}

void AIvehilcecontrol::Createcoins() {
  coinpos = {Random::Range(-Playerposx, Playerposx), 0, PlayerZ() + 250.0};
  if (!Stopcreatingcoins) {
    if (GameObject* row = Instantiate("Coinset", coinpos, Quat::Identity()))
      Coinsets.emplace_back(row);
    // The fifth row sets the flag, and from then on rows are moved instead of created. A failed
    // Instantiate adds nothing to the count.
    if (Coinsets.size() > 4) Stopcreatingcoins = true;
    return;
  }
  for (auto& h : Coinsets) {
    GameObject* row = h.Get();
    if (!row) continue;
    currentcoinpos = row->transform().position();
    // Takes the first row more than 50 behind the player. If there is none, this tick places no
    // coins.
    if (currentcoinpos.z < PlayerZ() - 50) {
      row->transform().SetPosition(coinpos);
      if (Coinset* c = row->GetComponent<Coinset>()) c->Resetelements();
      return;
    }
  }
}

void AIvehilcecontrol::CheckBoosters() {
  if (!Playerrigidbody) return;
  if (PlayerSpeed() > kCreateSpeed) CreateBoosters();
}

void AIvehilcecontrol::CreateBoosters() {
  // Uses the distance drawn on the previous call, 800 the first time; the draw below serves the
  // next booster.
  Boosterpos.z = PlayerZ() + Boosteraddeddistance;
  Boosteraddeddistance = static_cast<float>(Random::Range(1000, 1500));
  Boosterpos.x = Random::Range(-Playerposx, Playerposx);
  Boosterpos.y = 1;
  if (!Stopcreatingboosters) {
    if (GameObject* b = Instantiate("Booster", Boosterpos, Quat::Identity()))
      Boosters.emplace_back(b);
    if (Boosters.size() >= 5) Stopcreatingboosters = true;
    return;
  }
  for (auto& h : Boosters) {
    GameObject* b = h.Get();
    // A booster still switched on is in use and is passed over; if all five are, none is placed.
    if (!b || b->activeSelf()) continue;
    b->transform().SetPosition(Boosterpos);
    b->SetActive(true);
    return;
  }
}

void AIvehilcecontrol::AddObstacle() {
  offsetvalue += 50;
  ObstaclePos = {0, 0, offsetvalue};
  // Runs 1 to 8 and starts over: 0 gives 1 for the first group, and 8 gives 1 again.
  ObstacleType = ObstacleType >= 8 ? 1 : ObstacleType + 1;
  GameObject* group =
      Instantiate("ObstacleType" + std::to_string(ObstacleType), ObstaclePos, Quat::Identity());
  if (!group) return;
  ++obstacles_created;
  if (ObstacleParent) group->transform().SetParent(&ObstacleParent->transform(), true);
  // The extent starts at the group's origin and grows to 3 beyond each child: an origin at 700
  // with children at 710 and 740 gives 700 to 743.
  double zmin = ObstaclePos.z, zmax = ObstaclePos.z;
  for (int i = 0; i < group->transform().childCount(); ++i) {
    const double z = group->transform().GetChild(i)->position().z;
    zmin = std::min(zmin, z - 3);
    zmax = std::max(zmax, z + 3);
  }
  sleep_->AddObstacle(*group, zmin, zmax);
}

void AIvehilcecontrol::MuteallvehiclesSound() {
  sleep_->Mute();  // sleepers have no sound to pause, and must not start one when they wake
  for (auto& root : Allvehilces)
    if (MovingAICar* car = Behaviour(root.Get())) car->Muteallsounds();
  for (auto& v : Poolvehicles)
    if (v)
      if (MovingAICar* car = v->GetComponent<MovingAICar>()) car->Muteallsounds();
}

void AIvehilcecontrol::Makeallplayersstatic() {
  Makeallplayersstatic(true);
}

void AIvehilcecontrol::Makeallplayersstatic(bool freeze) {
  // Sleepers stay asleep: their lane stops with the traffic and moves again on release.
  sleep_->Freeze(freeze);
  for (auto& rb : Allvehiclesrigidbodies)
    if (rb) rb->SetIsKinematic(freeze);
}

void AIvehilcecontrol::AddToPool(GameObject& vehicle) {
  // A vehicle entered twice could be handed out again while already driving.
  for (auto& h : Poolvehicles)
    if (h.Get() == &vehicle) return;
  Poolvehicles.emplace_back(&vehicle);
}

void AIvehilcecontrol::AttachHealthBar(MovingAICar& car) {
  if (GameObject* bar = Instantiate("PlayerHealth", Vec3::Zero(), Quat::Identity())) {
    if (car.Bodyobj) bar->transform().SetParent(&car.Bodyobj->transform(), true);
    // Set after the parenting, so that the 10 is measured from the body and not from the world
    // origin.
    bar->transform().SetLocalPosition({0, 10, 0});
    car.PlayerHealthRef = bar->GetComponent<PlayerHealthHandler>();
    bar->SetActive(false);
  }
}

int AIvehilcecontrol::ActiveVehicleCount() const {
  int n = sleep_->sleeping();  // switched on, though their objects wait for them to wake
  for (auto& root : Allvehilces)
    if (MovingAICar* car = Behaviour(root.Get()); car && car->gameObject().activeSelf()) ++n;
  return n;
}

void AIvehilcecontrol::HashState(StateHasher& h) const {
  h.Add(offsetvalue);
  h.Add(number);
  h.Add(ObstacleType);
  h.Add(Boosteraddeddistance);
  h.Add(static_cast<std::int64_t>(Allvehilces.size()));
  h.Add(static_cast<std::int64_t>(Poolvehicles.size()));
  h.Add(Stopcreatingcoins);
  h.Add(Stopcreatingboosters);
  sleep_->HashState(h);
}

}  // namespace ts
