#include "traffic/trafficsleep.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/time.h"
#include "traffic/movingaicar.h"

namespace ts {

namespace {
int Direction(const MovingAICar& car) {
  return car.Istwoway ? -1 : 1;
}
}  // namespace

void Trafficsleep::Track(MovingAICar& car) {
  for (MovingAICar* c : awake_)
    if (c == &car) return;
  awake_.push_back(&car);
}

void Trafficsleep::Untrack(std::size_t i) {
  awake_[i] = awake_.back();
  awake_.pop_back();
}

void Trafficsleep::Step(double player_z, bool allowed) {
  const double now = Time::fixedTime();
  if (!allowed) {
    WakeAll();
  } else {
    // The player draws near.
    for (int dir : {1, -1}) {
      auto& lane = Lane(dir);
      while (!lane.empty() && lane.begin()->first + dir * kSpeed * now < player_z + kWakeAhead)
        Wake(*lane.begin()->second);
    }
  }

  // Obstacle groups come to life as the band reaches them and go quiet behind the player.
  while (live_hi_ < groups_.size() && groups_[live_hi_].zmin <= player_z + kObstacleAhead) {
    if (groups_[live_hi_].obj) groups_[live_hi_].obj->SetActive(true);
    ++live_hi_;
  }
  while (live_lo_ < live_hi_ && groups_[live_lo_].zmax < player_z - kObstacleBehind) {
    if (groups_[live_lo_].obj) groups_[live_lo_].obj->SetActive(false);
    ++live_lo_;
  }
  for (std::size_t g = live_lo_; g < live_hi_; ++g) {
    const double zmin = groups_[g].zmin - kNearObstacle, zmax = groups_[g].zmax + kNearObstacle;
    for (int dir : {1, -1}) {
      auto& lane = Lane(dir);
      const double shift = dir * kSpeed * now;
      for (auto it = lane.lower_bound(zmin - shift);
           it != lane.end() && it->first + shift <= zmax;) {
        MovingAICar* c = it->second;
        ++it;
        Wake(*c);
      }
    }
  }

  // Awake vehicles wake the sleepers they come near, and far ones may fall asleep.
  const bool try_sleep = allowed && ++steps_ % 25 == 0;  // every half second is soon enough
  for (std::size_t i = 0; i < awake_.size();) {
    MovingAICar* c = awake_[i];
    if (!c->IsAlive() || !c->gameObject().activeInHierarchy() || c->Issleeping) {
      Untrack(i);
      continue;
    }
    WakeNear(*c, now);
    if (try_sleep && c->transform().position().z - player_z > kSleepAhead && TrySleep(*c, now)) {
      Untrack(i);
      continue;
    }
    ++i;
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

void Trafficsleep::WakeNear(const MovingAICar& car, double now) {
  const Vec3 p = car.transform().position();
  const int dir = Direction(car);
  // A vehicle off its steady course may swerve or be thrown into any neighbour; a steady one
  // meets only oncoming vehicles ahead of it in its own strip of road.
  const bool steady = Steady(car);
  for (int d : {1, -1}) {
    if (steady && d == dir) continue;
    auto& lane = Lane(d);
    const double shift = d * kSpeed * now;
    for (auto it = lane.lower_bound(p.z - kNearVehicleZ - shift);
         it != lane.end() && it->first + shift <= p.z + kNearVehicleZ;) {
      MovingAICar* c = it->second;
      ++it;
      const Vec3 q = c->transform().position();
      const bool ahead = (q.z - p.z) * dir > -10;
      if (steady ? ahead && std::abs(q.x - p.x) < kTouchX : std::abs(q.x - p.x) < kNearVehicleX)
        Wake(*c);
    }
  }
}

bool Trafficsleep::ObstacleNear(double z, double margin) const {
  for (std::size_t g = live_lo_; g < live_hi_; ++g)
    if (z >= groups_[g].zmin - margin && z <= groups_[g].zmax + margin) return true;
  return false;
}

bool Trafficsleep::TrySleep(MovingAICar& car, double now) {
  if (!Steady(car)) return false;
  Rigidbody* rb = car.Myrigidbody.Get();
  const int dir = Direction(car);
  const Vec3 p = car.transform().position();
  if (ObstacleNear(p.z, kNearObstacle + 20)) return false;
  for (MovingAICar* o : awake_) {
    if (o == &car) continue;
    const Vec3 q = o->transform().position();
    if (!Steady(*o) && std::abs(q.z - p.z) < kNearVehicleZ + 20 &&
        std::abs(q.x - p.x) < kNearVehicleX)
      return false;
    if (Direction(*o) != dir && (q.z - p.z) * dir > -10 && std::abs(q.x - p.x) < kTouchX)
      return false;
  }
  // Sleepers never meet each other: those in one lane keep their gaps, and oncoming ones sit in
  // other lanes. A vehicle moved off its lane by a swerve stays awake while it could meet one.
  for (const auto& [key, o] : Lane(-dir)) {
    const double oz = key - dir * kSpeed * now;
    if ((oz - p.z) * dir > -10 && std::abs(o->transform().position().x - p.x) < kTouchX)
      return false;
  }

  Rec rec;
  rec.dir = dir;
  rec.key = p.z - dir * kSpeed * now;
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
    if (s->isPlaying()) rec.sounding.emplace_back(s);
    off(s);
  }
  off(rb);
  car.Issleeping = true;
  car.SetEnabled(false);
  auto [it, inserted] = recs_.emplace(&car, std::move(rec));
  it->second.it = Lane(dir).emplace(it->second.key, &car);
  return true;
}

void Trafficsleep::Wake(MovingAICar& car) {
  auto found = recs_.find(&car);
  if (found == recs_.end()) return;
  Rec rec = std::move(found->second);
  Lane(rec.dir).erase(rec.it);
  recs_.erase(found);
  const double now = Time::fixedTime();
  Vec3 p = car.transform().position();
  p.z = rec.key + rec.dir * kSpeed * now;
  car.transform().SetPosition(p);
  car.SetEnabled(true);  // its activation steps see Issleeping and leave the vehicle as it was
  car.Issleeping = false;
  for (auto& c : rec.switched_off)
    if (c) c->SetEnabled(true);
  if (car.Myrigidbody) car.Myrigidbody->SetVelocity({0, 0, rec.dir * kSpeed});
  for (auto& c : rec.sounding)
    if (auto* s = dynamic_cast<AudioSource*>(c.Get())) s->Play();
  awake_.push_back(&car);
}

void Trafficsleep::WakeAll() {
  // Lane order, not pointer order, so that every run wakes them alike.
  while (!with_.empty()) Wake(*with_.begin()->second);
  while (!against_.empty()) Wake(*against_.begin()->second);
}

void Trafficsleep::AddObstacle(GameObject& group, double zmin, double zmax) {
  groups_.push_back({Handle<GameObject>(&group), zmin, zmax});
  // It waits switched off until the band reaches it; Step switches groups on in order.
  group.SetActive(false);
}

}  // namespace ts
