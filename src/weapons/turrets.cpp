// SPDX-License-Identifier: MIT
#include "weapons/turrets.h"

#include <cmath>

#include "core/gamemanager.h"
#include "core/turrettarget.h"
#include "platform/physics.h"
#include "platform/state_hash.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "weapons/firecontroller.h"

namespace ts {

namespace {

// Swings turret hubs and barrels toward a point a little each frame, and turns fire button presses
// into start and stop calls on the player's gun. The player's turret first chooses a target, then
// works out an aim point, then turns the hub and after it the barrel, whose plane depends on the
// hub's new axes. The enemy turret does the same with the bike as its fixed target and without
// pitch limits.
constexpr double kTurnRate = 5;  // share of the remaining angle per second of frame time

// Covers a fraction of the remaining angle, so the turn slows as it nears the goal. At 60 frames
// per second t is 5/60, about 0.083; from a 0.2 s frame upward the clamp makes it land on the goal
// instead of passing it.
void Blend(GameObject* o, const Quat& to, double t) {
  o->transform().SetRotation(Slerp(o->transform().rotation(), to, Clamp01(t)));
}

// The fire button's latch: a press while held and a release without a press do nothing; the
// player's gun starts on the press and stops on the release.
void Latch(bool& isFiring, bool down) {
  if (isFiring == down) return;
  isFiring = down;
  if (PlayerFireController* f = PlayerFireController::instance.Get()) down ? f->Fire() : f->Stop();
}

}  // namespace

Vec3 TurretAim::ProjectVectorOnPlane(const Vec3& planeNormal, const Vec3& vector) {
  return vector - planeNormal * Dot(vector, planeNormal);
}

float TurretAim::SignedVectorAngle(const Vec3& referenceVector, const Vec3& otherVector,
                                   const Vec3& normal) {
  const double angle = ts::Angle(referenceVector, otherVector);
  // With normal (1,0,0) and reference (0,0,1) the cross product is (0,-1,0), so a vector pointing
  // below the reference gets a positive angle and one above it a negative angle.
  const double sign = Dot(Cross(normal, referenceVector), otherVector) >= 0 ? 1 : -1;
  return static_cast<float>(angle * sign);
}

// Player ----------------------------------------------------------------------------------------

void PlayerTurretController::HashState(StateHasher& h) const {
  h.Add(isFiring);
  h.Add(newHubRotation);
  h.Add(newBarrelRotation);
}

void PlayerTurretController::FireDown() {
  Latch(isFiring, true);
}

void PlayerTurretController::FireUp() {
  Latch(isFiring, false);
}

void PlayerTurretController::Choose() {
  // The choice starts afresh on every call, so a target that left the range or the list is dropped
  // at once. A PrevDistance of 0 lets the first candidate in.
  PrevDistance = 0;
  TargetObj.Reset();
  GameManager* gm = GameManager::Instance.Get();
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  if (!gm || !gc) return;
  const double pz = gc->transform().position().z;
  for (const Handle<GameObject>& h : gm->AIList) {
    GameObject* e = h.Get();
    if (!e) continue;
    const double ez = e->transform().position().z;
    if (ez >= pz) {
      Distance = static_cast<float>(ez - pz);
    } else {
      // Enemies slightly behind still count: with the bike at z 100, one at 96 is a candidate at
      // distance 4, one at 95 is not.
      if (!(ez > pz - 5)) continue;
      Distance = static_cast<float>(pz - ez);
    }
    // The comparison is strict, so of two enemies equally far away the earlier in AIList wins.
    if (Distance < 50 && (Distance < PrevDistance || PrevDistance == 0)) {
      TargetObj = e;
      PrevDistance = Distance;
    }
  }
}

void PlayerTurretController::AimHubAndBarrel(double blend, bool limit) {
  GameObject* h = hub.Get();
  GameObject* b = barrel.Get();
  Transform& ht = h->transform();
  const Vec3 dh = ProjectVectorOnPlane(ht.up(), targetObj_BodyPos - ht.position());
  // A point straight along the hub's up axis projects to zero and gives no direction, so the
  // previous goal is kept.
  if (dh.SqrLength() > 0) newHubRotation = Quat::LookRotation(dh, Vec3::Up());
  Blend(h, newHubRotation, blend);

  const Vec3 db = ProjectVectorOnPlane(ht.right(), targetObj_BodyPos - b->transform().position());
  newBarrelRotation = Quat::LookRotation(db, Vec3::Up());
  barrelAngle = SignedVectorAngle(ht.forward(), db, ht.right());
  if (limit) {
    // The barrel follows 30 degrees up and 15 down. A target 40 degrees above gives -40, and the
    // goal becomes the hub's forward tilted by -30 about its right axis.
    if (barrelAngle < -30)
      newBarrelRotation = Quat::AngleAxis(-30, ht.right()) * Quat::LookRotation(ht.forward());
    else if (barrelAngle > 15)
      newBarrelRotation = Quat::AngleAxis(15, ht.right()) * Quat::LookRotation(ht.forward());
  }
  Blend(b, newBarrelRotation, blend);
}

void PlayerTurretController::TargetAim() {
  if (!hub || !barrel) return;
  GameManager* gm = GameManager::Instance.Get();
  const double blend = Time::deltaTime() * kTurnRate;
  Choose();
  GameObject* marker = gm ? gm->TargetAimObj.Get() : nullptr;
  if (GameObject* t = TargetObj.Get()) {
    if (TurretTarget* aim = t->GetComponent<TurretTarget>()) {
      GameObject* m = aim->AimMarker();
      if (m) targetAimPosition = m->transform().position();
      if (aim->IsHelicopter()) {
        // The turret aims 3 units further along z than the marker, while the marker itself stays
        // on targetAimPosition.
        targetObj_BodyPos = targetAimPosition + Vec3{0, 0, 3};
      } else if (auto* box = t->GetComponentInChildren<BoxCollider>()) {
        targetObj_BodyPos = box->transform().position();
      }
    }
    if (marker) {
      marker->SetActive(true);
      marker->transform().SetPosition(targetAimPosition);
    }
    AimHubAndBarrel(blend, true);
    return;
  }
  if (marker) marker->SetActive(false);
  // Without a target the turret eases back to its rest pose at the same rate, rather than
  // snapping.
  newHubRotation = Quat::Euler(0, 0, 0);
  newBarrelRotation = Quat::Euler(0.5, 0, 0);
  Blend(hub.Get(), newHubRotation, blend);
  Blend(barrel.Get(), newBarrelRotation, blend);
}

// Enemy -----------------------------------------------------------------------------------------

void AITurretController::Track() {
  GameObject* h = hub.Get();
  GameObject* b = barrel.Get();
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  if (!h || !b || !gc) return;
  // The collider's position is preferred as the aim point; the bike's own position stands in when
  // there is no collider.
  if (BoxCollider* c = gc->ColliderObj.Get())
    targetObj_BodyPos = c->transform().position();
  else
    targetObj_BodyPos = gc->transform().position();
  const double blend = Clamp01(Time::deltaTime() * kTurnRate);
  Transform& ht = h->transform();
  const Vec3 dh = ProjectVectorOnPlane(ht.up(), targetObj_BodyPos - ht.position());
  if (dh.SqrLength() > 0) Blend(h, Quat::LookRotation(dh, Vec3::Up()), blend);
  const Vec3 db = ProjectVectorOnPlane(ht.right(), targetObj_BodyPos - b->transform().position());
  if (db.SqrLength() > 0) Blend(b, Quat::LookRotation(db, Vec3::Up()), blend);
}

// Garage ----------------------------------------------------------------------------------------

void UpgradeTurretController::FireDown() {
  // Each controller keeps its own isFiring, so this latch does not see presses made through the
  // player's turret.
  Latch(isFiring, true);
}

void UpgradeTurretController::FireUp() {
  Latch(isFiring, false);
}

}  // namespace ts
