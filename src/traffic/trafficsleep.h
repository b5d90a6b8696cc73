// SPDX-License-Identifier: MIT
// Keeps the cost of an endless race flat. The spawn point runs ahead of the player by 60 to 85
// units a second, so traffic piles up far ahead without bound. Vehicles far ahead sleep: a
// sleeper gives up its objects (body, colliders, probe, wheels, sound, drawing) and is a small
// record carried along its lane by arithmetic (z = z at sleep + speed x lane time asleep); when
// it wakes, a fresh copy of its model takes over its state exactly where driving would have
// taken it. Obstacle groups ahead of the band around the player wait switched off, and those
// left behind it are destroyed.
//
// A sleeper wakes when the player or a live enemy comes within kWakeAhead, when another vehicle
// that is awake comes near it, or when it nears an obstacle group inside the obstacle band
// (groups about to switch on count: their sleepers wake first, and a group waits to switch on
// while a vehicle is inside it). A vehicle falls asleep only while it is driving straight and unhindered: not
// crashed, not braking, not swerving, nothing near it and no obstacle ahead inside the band,
// so that a sleeper moves exactly as driving would have moved it.
//
// The sleeping road is not the road the literal rules give, and it is kept on purpose. Driving
// every vehicle, far-ahead traffic meets obstacle groups nobody sees: over 10-minute two-way
// runs the literal rules crash 360-395 vehicles far ahead and jam 69-135 nose to nose, so the
// rider meets only 6-55 vehicles in minutes 5 to 10. Sleepers pass obstacle groups beyond the
// band without swerving or crashing: 19-28 crashes, and the rider meets 87-92 vehicles. It is
// the better game, and it bounds the cost.
//
// Lane time is game time that stops while the race's traffic is frozen (the player's crash), so
// sleepers keep their places through a stop and resume and nobody has to wake for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/texture.h"
#include "platform/time.h"

namespace ts {

class AIvehilcecontrol;
class MovingAICar;
class StateHasher;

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
  // A group does not switch on while a vehicle's centre is this close along z to one of its
  // pieces (half the longest model, half a piece, and the run a swerve needs).
  static constexpr double kClearZ = 15;

  explicit Trafficsleep(AIvehilcecontrol& spawner) : spawner_(spawner) {}

  // Called every physics step by the spawner with the player's z and the front of the race:
  // the farthest of the player and every live enemy. Traffic wakes and the obstacle band
  // reaches ahead of the front as it does ahead of the player, so an enemy rider's rays and
  // contacts meet real vehicles and groups; groups left behind go by the player's z. `allowed`
  // is false while vehicles must not fall asleep (the intro, a stopped race).
  void Step(double player_z, double front_z, bool allowed);
  // A vehicle was switched on (created or reused): it is awake.
  void Track(MovingAICar& car);
  // The race's traffic is frozen (true) or released: lane time stops meanwhile.
  void Freeze(bool frozen) { frozen_ = frozen; }
  // The sounds of the race's traffic are paused for good: sleepers wake silent.
  void Mute();
  // An obstacle group spanning [zmin, zmax] along z was placed.
  void AddObstacle(GameObject& group, double zmin, double zmax);
  void HashState(StateHasher& h) const;

  // True while a sleeper's new copy is being built: its activation steps leave it to Wake.
  static bool Rebuilding() { return rebuilding_; }

  int sleeping() const { return static_cast<int>(with_.size() + against_.size()); }
  int awake() const { return static_cast<int>(awake_.size()); }
  int liveObstacles() const { return static_cast<int>(live_hi_ - live_lo_); }
  // Health the sleepers have lost (100 each at most), for reports.
  int healthLost() const;
  // Game time at this physics step, less the steps in which traffic stood frozen.
  double laneTime() const { return Time::fixedTime() - frozen_time_; }

 private:
  // Everything of a steady vehicle that its new copy takes over.
  struct Rec {
    int model = 0;               // "Prefabs/Vehicle" + model
    int dir = 1;                 // -1: oncoming (Istwoway)
    std::size_t slot = kNoSlot;  // its entry in the spawner's lists
    Vec3 root_position;
    Quat root_rotation, rotation;
    double x = 0, y = 0;
    float default_y = 0;
    int health = 100, blast_index = 0, crash_direction = -1;
    TexturePtr paint;
    bool brakes_on = false, trigger_on = true, engine_on = false, siren_on = false;
  };
  static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
  // Keyed by z at lane time 0: z now = key + dir * speed * lane time.
  using Lane = std::multimap<double, Rec>;
  struct Group {
    Handle<GameObject> obj;
    double zmin = 0, zmax = 0;
    std::vector<Vec2> pieces;  // x and z of every collider in the group
  };

  // Driving straight at full speed, unhindered: its future is plain arithmetic.
  static bool Steady(const MovingAICar& car);
  bool TrySleep(MovingAICar& car);
  bool ObstacleNear(double z, double margin) const;
  // A vehicle is inside one of the group's pieces, or closer to one than it can steer round.
  bool Occupied(const Group& g) const;
  void WakeNear(const MovingAICar& car);
  void WakeAround(double zmin, double zmax);
  // Builds the sleeper's new copy where its lane has carried it and drops the record.
  void Wake(Lane& lane, Lane::iterator it);
  void Untrack(std::size_t i);
  Lane& LaneOf(int dir) { return dir > 0 ? with_ : against_; }
  const Lane& LaneOf(int dir) const { return dir > 0 ? with_ : against_; }
  double Shift(int dir) const { return dir * kSpeed * laneTime(); }

  static inline bool rebuilding_ = false;
  AIvehilcecontrol& spawner_;
  std::vector<Handle<MovingAICar>> awake_;
  Lane with_, against_;
  std::vector<Group> groups_;              // in placement order, which is also increasing z
  std::size_t live_lo_ = 0, live_hi_ = 0;  // groups_[live_lo_, live_hi_) are switched on
  std::size_t band_hi_ = 0;  // groups_[live_hi_, band_hi_) are in the band, waiting to switch on
  std::int64_t steps_ = 0;
  double frozen_time_ = 0;
  bool frozen_ = false;
  bool muted_ = false;
};

}  // namespace ts
