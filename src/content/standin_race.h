// A stand-in race for traffic work until the race's own bike, interface and track arrive: a
// bike that rides at cruising speed and steers by tilt, with the contact, pickup and crash rules
// traffic relies on (damage 20 from traffic, 100 from barricades, 1 from barrels; overtakes,
// coins, boosters and the magnet), an interface object and the traffic objects.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/physics.h"

namespace ts::content {

class Standinbike : public Component {
 public:
  double PlayerHealth = 100;
  double Cruisespeed = 40;
  double Boostmeter = 0;
  int Overtakes = 0;
  int Score = 0;
  bool Dontcrashnow = false;  // benchmarks ride unhurt for the whole hour
  double Magnetuntil = -1;
  std::vector<double> Damagetaken;  // every health loss, in order, for reports

  Standinbike();
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider& other) override;

  void DecreasePlayerHealth(double value);
  void Startnow();
  void Stopgamenow();
  void Makeallplayersstatic();

 private:
  Rigidbody* rb_ = nullptr;
};

// Follows the bike from behind and above, and keeps the road and the sun with it.
class Standinview : public Component {
 public:
  Handle<GameObject> bike, road, sun;
  double height = 5, back = 11, pitch = 13;  // world units and degrees
  void LateUpdate() override;
};

// Builds the stand-in race into the scene being built: the bike at the origin, the interface,
// and the traffic objects. Returns the bike.
Standinbike* BuildStandinRace();

}  // namespace ts::content
