// SPDX-License-Identifier: MIT
#include "traffic/trafficsleep.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/freeobject.h"
#include "core/gamemanager.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/state_hash.h"
#include "traffic/aivehilcecontrol.h"
#include "traffic/movingaicar.h"

namespace ts {

namespace {
int Direction(const MovingAICar& car) {
  return car.Istwoway ? -1 : 1;
}

GameObject& RootOf(MovingAICar& car) {
  Transform* parent = car.transform().parent();
  return parent ? parent->gameObject() : car.gameObject();
}

bool Sounding(const Handle<AudioSource>& s) {
  return s && s->isPlaying();
}
}  // namespace

void Trafficsleep::Track(MovingAICar& car) {
  for (auto& c : awake_)
    if (c.Get() == &car) return;
  awake_.emplace_back(&car);
}

void Trafficsleep::Untrack(std::size_t i) {
  awake_[i] = awake_.back();
  awake_.pop_back();
}

void Trafficsleep::Step(double player_z, double front_z, bool allowed) {
  if (allowed) {
    // The player, or an enemy ahead of it, draws near.
    for (int dir : {1, -1}) {
      Lane& lane = LaneOf(dir);
      while (!lane.empty() && lane.begin()->first + Shift(dir) < front_z + kWakeAhead)
        Wake(lane, lane.begin());
    }
  }

  // Obstacle groups come to life as the band reaches them and go quiet behind the player. The
  // sleepers around a group wake before it switches on, and it waits while a vehicle stands
  // inside it (sleepers pass switched-off groups) or too close behind to steer round it.
  while (band_hi_ < groups_.size() && groups_[band_hi_].zmin <= front_z + kObstacleAhead)
    ++band_hi_;
  for (std::size_t g = live_lo_; g < band_hi_; ++g)
    WakeAround(groups_[g].zmin - kNearObstacle, groups_[g].zmax + kNearObstacle);
  while (live_hi_ < band_hi_ && !Occupied(groups_[live_hi_])) {
    if (groups_[live_hi_].obj) groups_[live_hi_].obj->SetActive(true);
    ++live_hi_;
  }
  // Behind the band a group is never met again: its objects go, so a long race does not keep
  // hundreds of them.
  while (live_lo_ < live_hi_ && groups_[live_lo_].zmax < player_z - kObstacleBehind) {
    if (GameObject* g = groups_[live_lo_].obj.Get()) Destroy(g);
    groups_[live_lo_] = Group{};
    ++live_lo_;
  }

  // Awake vehicles wake the sleepers they come near, and far ones may fall asleep.
  const bool try_sleep = allowed && ++steps_ % 25 == 0;  // every half second is soon enough
  for (std::size_t i = 0; i < awake_.size();) {
    MovingAICar* c = awake_[i].Get();
    if (!c || !c->gameObject().activeInHierarchy() || c->Issleeping) {
      Untrack(i);
      continue;
    }
    WakeNear(*c);
    if (try_sleep && c->transform().position().z - front_z > kSleepAhead && TrySleep(*c)) {
      Untrack(i);
      continue;
    }
    ++i;
  }

  // Frozen traffic does not move in this step, and neither does the lane.
  if (frozen_) frozen_time_ += Time::fixedDeltaTime();
}

void Trafficsleep::WakeAround(double zmin, double zmax) {
  for (int dir : {1, -1}) {
    Lane& lane = LaneOf(dir);
    const double shift = Shift(dir);
    for (auto it = lane.lower_bound(zmin - shift); it != lane.end() && it->first + shift <= zmax;)
      Wake(lane, it++);
  }
}

bool Trafficsleep::Steady(const MovingAICar& car) {
  const Rigidbody* rb = car.Myrigidbody.Get();
  if (!rb || car.IsCrashed || car.Isslowdown || car.Steerinput != 0 || car.IsRedSignal ||
      !car.Ismoving || !car.Isgrounded || !car.enabled() || rb->isKinematic() || !rb->enabled() ||
      rb->drag() != 0)
    return false;
  return (rb->velocity() - Vec3{0, 0, Direction(car) * kSpeed}).Length() < 1e-6;
}

void Trafficsleep::WakeNear(const MovingAICar& car) {
  const Vec3 p = car.transform().position();
  const int dir = Direction(car);
  // A vehicle off its steady course may swerve or be thrown into any neighbour; a steady one
  // meets only oncoming vehicles ahead of it in its own strip of road.
  const bool steady = Steady(car);
  for (int d : {1, -1}) {
    if (steady && d == dir) continue;
    Lane& lane = LaneOf(d);
    const double shift = Shift(d);
    for (auto it = lane.lower_bound(p.z - kNearVehicleZ - shift);
         it != lane.end() && it->first + shift <= p.z + kNearVehicleZ;) {
      const double qz = it->first + shift, qx = it->second.x;
      const bool ahead = (qz - p.z) * dir > -10;
      if (steady ? ahead && std::abs(qx - p.x) < kTouchX : std::abs(qx - p.x) < kNearVehicleX)
        Wake(lane, it++);
      else
        ++it;
    }
  }
}

bool Trafficsleep::Occupied(const Group& g) const {
  for (auto& h : awake_) {
    const MovingAICar* c = h.Get();
    if (!c || !c->gameObject().activeInHierarchy()) continue;
    const Vec3 p = c->transform().position();
    if (p.z < g.zmin - kClearZ || p.z > g.zmax + kClearZ) continue;
    for (const Vec2& piece : g.pieces)
      if (std::abs(p.x - piece.x) < kTouchX && std::abs(p.z - piece.y) < kClearZ) return true;
  }
  return false;
}

bool Trafficsleep::ObstacleNear(double z, double margin) const {
  for (std::size_t g = live_lo_; g < band_hi_; ++g)
    if (z >= groups_[g].zmin - margin && z <= groups_[g].zmax + margin) return true;
  return false;
}

bool Trafficsleep::TrySleep(MovingAICar& car) {
  if (car.Modelnumber <= 0 || !Steady(car)) return false;
  const int dir = Direction(car);
  const Vec3 p = car.transform().position();
  if (ObstacleNear(p.z, kNearObstacle + 20)) return false;
  for (auto& h : awake_) {
    const MovingAICar* o = h.Get();
    if (!o || o == &car) continue;
    const Vec3 q = o->transform().position();
    if (!Steady(*o) && std::abs(q.z - p.z) < kNearVehicleZ + 20 &&
        std::abs(q.x - p.x) < kNearVehicleX)
      return false;
    // An oncoming vehicle in its strip farther off wakes it as it nears (WakeNear); bounding
    // this keeps a pair sharing a strip (one pushed a little off its lane, as happens while a
    // shot-down enemy's slow motion holds traffic's steering) from pinning each other awake,
    // and every vehicle behind them, for the thousands of units until they meet.
    if (Direction(*o) != dir && (q.z - p.z) * dir > -10 &&
        std::abs(q.z - p.z) < kNearVehicleZ + 20 && std::abs(q.x - p.x) < kTouchX)
      return false;
  }
  // Sleepers never meet each other: those in one lane keep their gaps, and oncoming ones sit in
  // other lanes. A vehicle moved off its lane by a swerve stays awake while it could meet one.
  for (const auto& [key, o] : LaneOf(-dir)) {
    const double oz = key + Shift(-dir);
    if ((oz - p.z) * dir > -10 && std::abs(o.x - p.x) < kTouchX) return false;
  }
  GameObject& root = RootOf(car);
  // A shared blast effect still hanging under it would go with its objects.
  if (GameManager* gm = GameManager::Instance.Get())
    for (auto& fx : gm->CarBlastEffect)
      if (fx && fx->transform().IsChildOf(root.transform())) return false;

  Rec rec;
  rec.model = car.Modelnumber;
  rec.dir = dir;
  const auto& roots = spawner_.Allvehilces;
  for (std::size_t i = roots.size(); i-- > 0;)
    if (roots[i].Get() == &root) {
      rec.slot = i;
      break;
    }
  rec.root_position = root.transform().position();
  rec.root_rotation = root.transform().rotation();
  rec.rotation = car.transform().rotation();
  rec.x = p.x;
  rec.y = p.y;
  rec.default_y = car.defaultPosY;
  rec.health = car.PlayerHealth;
  rec.blast_index = car.CarBlastEffectIndex;
  rec.crash_direction = car.Crashdirection;
  if (car.CarBody && car.CarBody->sharedMaterial())
    rec.paint = car.CarBody->sharedMaterial()->mainTexture();
  rec.brakes_on = car.Brakelights[0] && car.Brakelights[0]->enabled();
  rec.trigger_on = car.Scoretriggerobj && car.Scoretriggerobj->activeSelf();
  rec.engine_on = !muted_ && Sounding(car.Thisaudio);
  rec.siren_on = !muted_ && Sounding(car.Siresound);
  LaneOf(dir).emplace(p.z - Shift(dir), std::move(rec));
  car.Issleeping = true;
  FreeObject(root);
  return true;
}

void Trafficsleep::Wake(Lane& lane, Lane::iterator it) {
  const double z = it->first + Shift(it->second.dir);
  const Rec rec = std::move(it->second);
  lane.erase(it);

  rebuilding_ = true;
  GameObject* root = Instantiate("Prefabs/Vehicle" + std::to_string(rec.model), rec.root_position,
                                 rec.root_rotation);
  rebuilding_ = false;
  MovingAICar* car = nullptr;
  if (root && root->transform().childCount() > 0)
    car = root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
  if (!car) {
    Log::Error("traffic: 'Prefabs/Vehicle{}' could not be rebuilt for a waking sleeper", rec.model);
    if (root) Destroy(root);
    return;
  }
  // The copy's activation steps were left out (Rebuilding); it takes the sleeper's place.
  car->Istwoway = rec.dir < 0;
  car->PlayerHealth = rec.health;
  car->defaultPosY = rec.default_y;
  car->CarBlastEffectIndex = rec.blast_index;
  car->Crashdirection = rec.crash_direction;
  car->transform().SetPosition({rec.x, rec.y, z});
  car->transform().SetRotation(rec.rotation);
  if (rec.paint && car->CarBody) car->CarBody->material().SetMainTexture(rec.paint);
  if (car->Scoretriggerobj) car->Scoretriggerobj->SetActive(rec.trigger_on);
  for (auto& l : car->Brakelights)
    if (l) l->SetEnabled(rec.brakes_on);
  spawner_.AttachHealthBar(*car);
  car->SetPlayerHealth();
  if (Rigidbody* rb = car->Myrigidbody.Get()) {
    rb->SetDrag(0);
    rb->SetAngularDrag(0);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
    rb->SetIsKinematic(frozen_);
    if (!frozen_) rb->SetVelocity({0, 0, rec.dir * kSpeed});
  }
  car->StartSounds();
  if (!rec.engine_on && car->Thisaudio) car->Thisaudio->Pause();
  if (!rec.siren_on && car->Siresound) car->Siresound->Pause();
  car->Ismoving = true;
  car->InvokeRepeating("checkPlayerDistance", 0, 1);
  car->Issleeping = false;
  if (rec.slot < spawner_.Allvehilces.size()) {
    spawner_.Allvehilces[rec.slot] = root;
    spawner_.Allvehiclesrigidbodies[rec.slot] = car->Myrigidbody;
  }
  awake_.emplace_back(car);
}

void Trafficsleep::Mute() {
  muted_ = true;
  for (Lane* lane : {&with_, &against_})
    for (auto& [key, rec] : *lane) rec.engine_on = rec.siren_on = false;
}

void Trafficsleep::AddObstacle(GameObject& group, double zmin, double zmax) {
  Group g{Handle<GameObject>(&group), zmin, zmax, {}};
  for (Collider* c : group.GetComponentsInChildren<Collider>(true)) {
    const Vec3 p = c->transform().position();
    g.pieces.push_back({p.x, p.z});
  }
  groups_.push_back(std::move(g));
  // It waits switched off until the band reaches it; Step switches groups on in order.
  group.SetActive(false);
}

int Trafficsleep::healthLost() const {
  int lost = 0;
  for (const Lane* lane : {&with_, &against_})
    for (const auto& [key, rec] : *lane) lost += 100 - rec.health;
  return lost;
}

void Trafficsleep::HashState(StateHasher& h) const {
  h.Add(frozen_time_);
  h.Add(frozen_);
  h.Add(muted_);
  for (const Lane* lane : {&with_, &against_}) {
    h.Add(static_cast<std::int64_t>(lane->size()));
    for (const auto& [key, rec] : *lane) {
      h.Add(key);
      h.Add(rec.x);
      h.Add(rec.model);
      h.Add(rec.health);
    }
  }
}

}  // namespace ts
