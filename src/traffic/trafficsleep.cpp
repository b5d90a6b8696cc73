#include "traffic/trafficsleep.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/state_hash.h"
#include "platform/time.h"
#include "traffic/movingaicar.h"

namespace ts {

namespace {
int Direction(const MovingAICar& car) {
  return car.Istwoway ? -1 : 1;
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

void Trafficsleep::Step(double player_z, bool allowed) {
  if (allowed) {
    // The player draws near.
    for (int dir : {1, -1}) {
      Lane& lane = LaneOf(dir);
      while (!lane.empty() && lane.begin()->first + Shift(dir) < player_z + kWakeAhead)
        Wake(lane, lane.begin());
    }
  }

  // Obstacle groups come to life as the band reaches them and go quiet behind the player. The
  // sleepers around a group wake before it switches on, and it waits while a vehicle stands
  // inside it (sleepers pass switched-off groups) or too close behind to steer round it.
  while (band_hi_ < groups_.size() && groups_[band_hi_].zmin <= player_z + kObstacleAhead)
    ++band_hi_;
  for (std::size_t g = live_lo_; g < band_hi_; ++g)
    WakeAround(groups_[g].zmin - kNearObstacle, groups_[g].zmax + kNearObstacle);
  while (live_hi_ < band_hi_ && !Occupied(groups_[live_hi_])) {
    if (groups_[live_hi_].obj) groups_[live_hi_].obj->SetActive(true);
    ++live_hi_;
  }
  while (live_lo_ < live_hi_ && groups_[live_lo_].zmax < player_z - kObstacleBehind) {
    if (groups_[live_lo_].obj) groups_[live_lo_].obj->SetActive(false);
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
    if (try_sleep && c->transform().position().z - player_z > kSleepAhead && TrySleep(*c)) {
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
      MovingAICar* c = it->second.car.Get();
      if (!c) {
        Wake(lane, it++);  // gone: just drops the record
        continue;
      }
      const Vec3 q = c->transform().position();
      const bool ahead = (q.z - p.z) * dir > -10;
      if (steady ? ahead && std::abs(q.x - p.x) < kTouchX : std::abs(q.x - p.x) < kNearVehicleX)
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
  if (!Steady(car)) return false;
  Rigidbody* rb = car.Myrigidbody.Get();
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
    if (Direction(*o) != dir && (q.z - p.z) * dir > -10 && std::abs(q.x - p.x) < kTouchX)
      return false;
  }
  // Sleepers never meet each other: those in one lane keep their gaps, and oncoming ones sit in
  // other lanes. A vehicle moved off its lane by a swerve stays awake while it could meet one.
  for (const auto& [key, o] : LaneOf(-dir)) {
    const MovingAICar* oc = o.car.Get();
    if (!oc) continue;
    const double oz = key + Shift(-dir);
    if ((oz - p.z) * dir > -10 && std::abs(oc->transform().position().x - p.x) < kTouchX)
      return false;
  }

  Rec rec;
  rec.car = &car;
  rec.dir = dir;
  GameObject& obj = car.gameObject();
  auto off = [&](Component* c) {
    if (c->enabled()) {
      c->SetEnabled(false);
      rec.switched_off.emplace_back(c);
    }
  };
  for (Collider* c : obj.GetComponentsInChildren<Collider>()) off(c);
  for (Renderer* r : obj.GetComponentsInChildren<Renderer>()) off(r);
  for (Light* l : obj.GetComponentsInChildren<Light>()) off(l);
  // Switched off, not paused, so the mixer stops visiting them; a loop restarts on waking.
  for (AudioSource* s : obj.GetComponentsInChildren<AudioSource>()) {
    if (s->isPlaying() && !muted_) rec.sounding.emplace_back(s);
    off(s);
  }
  off(rb);
  car.Issleeping = true;
  car.SetEnabled(false);
  index_[&car] = LaneOf(dir).emplace(p.z - Shift(dir), std::move(rec));
  return true;
}

void Trafficsleep::Wake(MovingAICar& car) {
  auto found = index_.find(&car);
  if (found == index_.end()) return;
  Lane::iterator it = found->second;
  Wake(LaneOf(it->second.dir), it);
}

void Trafficsleep::Wake(Lane& lane, Lane::iterator it) {
  const double z = it->first + Shift(it->second.dir);
  Rec rec = std::move(it->second);
  MovingAICar* car = rec.car.Get();
  if (auto found = index_.find(car); car && found != index_.end() && found->second == it) {
    index_.erase(found);
  } else if (!car) {
    // Destroyed while asleep: forget it (its address may already belong to another object).
    for (auto i = index_.begin(); i != index_.end(); ++i)
      if (i->second == it) {
        index_.erase(i);
        break;
      }
  }
  lane.erase(it);
  if (!car) return;
  Vec3 p = car->transform().position();
  p.z = z;
  car->transform().SetPosition(p);
  car->SetEnabled(true);  // its activation steps see Issleeping and leave the vehicle as it was
  car->Issleeping = false;
  for (auto& c : rec.switched_off)
    if (c) c->SetEnabled(true);
  if (Rigidbody* rb = car->Myrigidbody.Get()) {
    rb->SetIsKinematic(frozen_);
    if (!frozen_) rb->SetVelocity({0, 0, rec.dir * kSpeed});
  }
  if (!muted_)
    for (auto& c : rec.sounding)
      if (auto* s = dynamic_cast<AudioSource*>(c.Get())) s->Play();
  awake_.emplace_back(car);
}

void Trafficsleep::WakeAll() {
  // Lane order, not pointer order, so that every run wakes them alike.
  while (!with_.empty()) Wake(with_, with_.begin());
  while (!against_.empty()) Wake(against_, against_.begin());
}

void Trafficsleep::Mute() {
  muted_ = true;
  for (Lane* lane : {&with_, &against_})
    for (auto& [key, rec] : *lane) rec.sounding.clear();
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

void Trafficsleep::HashState(StateHasher& h) const {
  h.Add(frozen_time_);
  h.Add(frozen_);
  h.Add(muted_);
  for (const Lane* lane : {&with_, &against_}) {
    h.Add(static_cast<std::int64_t>(lane->size()));
    for (const auto& [key, rec] : *lane) h.Add(key);
  }
}

}  // namespace ts
