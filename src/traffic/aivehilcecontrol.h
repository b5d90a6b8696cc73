// SPDX-License-Identifier: MIT
// The traffic and pickup spawner: places the initial column of traffic, then one vehicle and one
// coin row per tick ahead of the player, a booster every few seconds and an obstacle group every
// ten seconds, and reuses the vehicles, rows and boosters that fall behind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace ts {

class MovingAICar;
class Trafficsleep;

class AIvehilcecontrol : public Component {
 public:
  std::vector<Handle<GameObject>> Allvehilces;   // roots, never removed
  std::vector<Handle<GameObject>> Coinsets;      // at most 5
  std::vector<Handle<GameObject>> Boosters;      // at most 5
  std::vector<Handle<GameObject>> Poolvehicles;  // recycled behaviour objects
  std::vector<int> Vehicleindex;                 // every model number drawn
  std::vector<Handle<Rigidbody>> Allvehiclesrigidbodies;
  Handle<GameObject> Playerobj;
  Handle<Rigidbody> Playerrigidbody;
  float Playerposx = 4;  // half-width of the one-way traffic band
  std::array<float, 5> playerposxrandomvalues{-4, -2, 0, 2, 4};
  static Handle<AIvehilcecontrol> Obj;
  float AIgeneratetime = 1;
  static bool Istwoway;
  Handle<GameObject> ObstacleParent;
  Handle<GameObject> MainEnemyParent;
  Handle<GameObject> BasicEnemyParent;
  Vec3 pos;
  int InitialPlayersCount = 10;
  float offsetvalue = 0;  // the spawn point: z of the last placed vehicle or obstacle
  Vec3 temppos;
  Vec3 coinpos;
  Vec3 currentcoinpos;
  Vec3 Boosterpos;
  float Boosteraddeddistance = 800;
  bool Stopcreatingcoins = false;
  bool Stopcreatingboosters = false;
  int number = 0;
  Vec3 ObstaclePos;
  int ObstacleType = 0;

  // Counters for reports: vehicles created from resources, and obstacle groups placed.
  std::int64_t vehicles_created = 0;
  std::int64_t obstacles_created = 0;

  AIvehilcecontrol();
  ~AIvehilcecontrol() override;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void HashState(StateHasher& h) const override;

  void CheckPlayerspeed();
  void CreatePlayernow();
  int GetNumber();
  void Createcoins();
  void CheckBoosters();
  void CreateBoosters();
  void AddObstacle();
  void CreateInitialAIplayers();
  Routine Delaycreate(int indexvalue);
  void MuteallvehiclesSound();
  // Freezes (true) or releases every traffic body: the player's crash and resume.
  void Makeallplayersstatic();
  void Makeallplayersstatic(bool freeze);

  // A recycled vehicle hands itself back; entered once however many paths recycle it.
  void AddToPool(GameObject& vehicle);
  // Hangs a new, hidden "PlayerHealth" bar over the vehicle's body.
  void AttachHealthBar(MovingAICar& car);
  // Vehicles switched on (driving, crashed or asleep) and those waiting in the pool.
  int ActiveVehicleCount() const;
  Trafficsleep& sleep() { return *sleep_; }

 private:
  float PlayerZ() const;
  float PlayerSpeed() const;
  // Steps 4.5-4.9 of placing a vehicle: creates a new one at (x, 0, z).
  void CreateVehicle(float x, float z);

  std::unique_ptr<Trafficsleep> sleep_;
};

}  // namespace ts
