// Keeps the cost of an endless race flat. The spawn point runs ahead of the player by 60 to 85
// units a second, so traffic piles up far ahead without bound. Vehicles far ahead sleep: no
// physics body, probe, obstacle rays, wheels, sound or drawing; they are carried along their
// lane by arithmetic (z = z at sleep + speed x time asleep) and put back exactly there when
// they wake. Obstacle groups outside the band around the player are switched off the same way.
//
// A sleeper wakes when the player comes within kWakeAhead, when another vehicle that is awake
// comes near it, or when it nears an obstacle group inside the obstacle band. A vehicle falls
// asleep only while it is driving straight and unhindered: not crashed, not braking, not
// swerving, nothing near it and no obstacle ahead inside the band, so that a sleeper moves exactly
// as driving would have moved it. What sleeping does not reproduce is an obstacle met farther
// ahead than the band reaches: beyond it, vehicles pass obstacle groups without swerving.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class MovingAICar;

class Trafficsleep {
 public:
  static constexpr double kWakeAhead = 600;   // sleepers nearer than this to the player wake
  static constexpr double kSleepAhead = 650;  // awake vehicles farther than this may sleep
  // Obstacle groups are live from this far behind the player to this far ahead of it.
  static constexpr double kObstacleBehind = 150;
  static constexpr double kObstacleAhead = 900;
  static constexpr double kNearObstacle = 120;  // a sleeper this close to a live group wakes
  static constexpr double kNearVehicleZ = 100;  // an awake vehicle this close along z ...
  static constexpr double kNearVehicleX = 3.5;  // ... and across x wakes a sleeper
  // Bodies and probes of vehicles whose centres are this far apart across x never meet: every
  // model is under 2 wide and two-way lanes are 2 apart.
  static constexpr double kTouchX = 2.0;
  static constexpr double kSpeed = 20;

  // Called every physics step by the spawner with the player's z.
  void Step(double player_z, bool allowed);
  // A vehicle was switched on (created or reused): it is awake.
  void Track(MovingAICar& car);
  void Wake(MovingAICar& car);
  void WakeAll();
  // An obstacle group spanning [zmin, zmax] along z was placed.
  void AddObstacle(GameObject& group, double zmin, double zmax);

  int sleeping() const { return static_cast<int>(recs_.size()); }
  int awake() const { return static_cast<int>(awake_.size()); }
  int liveObstacles() const { return static_cast<int>(live_hi_ - live_lo_); }

 private:
  struct Rec {
    double key = 0;  // z at game time 0 along its lane: z now = key + dir * speed * t
    int dir = 1;
    std::vector<Handle<Component>> switched_off;
    std::vector<Handle<Component>> sounding;
    std::multimap<double, MovingAICar*>::iterator it;
  };
  struct Group {
    Handle<GameObject> obj;
    double zmin, zmax;
  };

  // Driving straight at full speed, unhindered: its future is plain arithmetic.
  static bool Steady(const MovingAICar& car);
  bool TrySleep(MovingAICar& car, double now);
  bool ObstacleNear(double z, double margin) const;
  void WakeNear(const MovingAICar& car, double now);
  void Untrack(std::size_t i);
  std::multimap<double, MovingAICar*>& Lane(int dir) { return dir > 0 ? with_ : against_; }

  std::vector<MovingAICar*> awake_;
  std::map<MovingAICar*, Rec> recs_;
  std::multimap<double, MovingAICar*> with_, against_;
  std::vector<Group> groups_;  // in placement order, which is also increasing z
  std::size_t live_lo_ = 0, live_hi_ = 0;
  std::int64_t steps_ = 0;  // groups_[live_lo_, live_hi_) are switched on
};

}  // namespace ts
