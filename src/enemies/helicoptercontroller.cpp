// SPDX-License-Identifier: MIT
#include "enemies/helicoptercontroller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/freeobject.h"
#include "core/gamemanager.h"
#include "core/playerhealthhandler.h"
#include "enemies/aicontrol.h"
#include "enemies/enemyshared.h"
#include "hud/uicontrol.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/state_hash.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "race/scene_behaviours.h"
#include "traffic/aivehilcecontrol.h"
#include "weapons/firecontroller.h"

namespace ts {

namespace {

// Every helicopter component that exists, in whichever running game.
std::vector<const HelicopterController*>& Existing() {
  // Holds raw pointers, so the constructor and destructor must both keep it up to date; a missed
  // removal would leave InChildren following a destroyed component.
  static std::vector<const HelicopterController*> all;
  return all;
}

}  // namespace

HelicopterController::~HelicopterController() {
  std::erase(Existing(), this);
}

const HelicopterController* HelicopterController::InChildren(const GameObject& root) {
  // Climbs from each helicopter to its ancestors, so the cost depends on the helicopters and their
  // depth, not on the size of root. Only on a match is root itself searched, and that search
  // decides what is returned.
  for (const HelicopterController* h : Existing())
    for (const GameObject* o = &h->gameObject(); o; o = o->parentObject())
      if (o == &root) return root.GetComponentInChildren<HelicopterController>();
  return nullptr;
}

HelicopterController::HelicopterController() {
  Existing().push_back(this);
  Bind("SetPlayer", &HelicopterController::SetPlayer);
  Bind("SetDefalutTime", &HelicopterController::SetDefalutTime);
  Bind("Makecrashfalse", &HelicopterController::Makecrashfalse);
}

void HelicopterController::Awake() {
  Vec3 p = transform().position();
  // Spawn creates it at y 0; this lifts it to its waiting height.
  p.y = 7;
  transform().SetPosition(p);
}

void HelicopterController::OnEnable() {
  IsCrashed = false;
  // Overwrites what the builder set for these fields. Starting the clock at 2 against a wait of 3
  // allows the first burst after about 1 s of hovering, as the clock stands still until then.
  TimeToSpawn = 2;
  FireTime = 2;
  maxDistanceToShoot = 40;
  waitTimeToFire = 3;
}

void HelicopterController::Start() {
  firstTime = true;
  _AIvehicleref = AIvehilcecontrol::Obj;
  Invoke("SetPlayer", 1);
}

void HelicopterController::SetPlayer() {
  // Tried once: if there is no Gamecontrol at that moment, myPlayer stays empty and Update keeps
  // returning early.
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) myPlayer = &gc->gameObject();
}

void HelicopterController::Update() {
  AIFireController* gun = AIFireControlRef.Get();
  if (Gamecontrol::Gamestopnow && isFiring && gun) {
    // A race stopped without the player's crash would leave the burst firing for good.
    isFiring = false;
    gun->Stop();
  }
  GameObject* player = myPlayer.Get();
  if (!player || IsCrashed || Gamecontrol::Gamestopnow || AIcontrol::Intronow ||
      Gamecontrol::Intronow || !Gamecontrol::Obj || !gun)
    return;
  const double dt = Time::deltaTime();
  const Vec3 pp = player->transform().position();
  // Created 300 ahead, it waits until the bike is within 20 along z. The step that clears the flag
  // also returns, so hovering begins on the next one.
  if (firstTime) {
    if (std::abs(pp.z - transform().position().z) <= 20) firstTime = false;
    return;
  }
  newPos = {xOffSet, pp.y + yOffSet, pp.z + zOffSet};
  // Closes a share of the gap each step: at dt 0.02 it covers a fifth of what remains, which
  // smooths the approach.
  transform().SetPosition(Lerp(transform().position(), newPos, dt * 10));
  // The window only gates the start of a burst; one already running lasts its full FireTime even
  // if the helicopter drops more than 5 behind the bike.
  BurstStep(isFiring, TimeToSpawn, FireTime, waitTimeToFire,
            distanceToPlayer < maxDistanceToShoot && transform().position().z > pp.z - 5, *gun,
            static_cast<float>(dt));
}

void HelicopterController::FixedUpdate() {
  // A crashed helicopter is left out, so its wreck goes on falling after the race stops.
  if (Gamecontrol::Gamestopnow && !IsCrashed)
    if (Rigidbody* rb = HeliRigidBody.Get()) Halt(*rb);
}

void HelicopterController::DecreasePlayerHealth(bool IsFromPlayerBullet) {
  Hurt(IsBasicEnemy ? 10.0f : 1.0f, IsFromPlayerBullet);
}

void HelicopterController::DecreasePlayerHealth(float value, bool IsFromPlayerBullet) {
  Hurt(value * (IsBasicEnemy ? 10.0f : 2.0f), IsFromPlayerBullet);
}

void HelicopterController::Hurt(float loss, bool IsFromPlayerBullet) {
  if (TakeHit(PlayerHealth, loss, IsCrashed, IsFromPlayerBullet, IsBasicEnemy)) CrashVehicle();
  SetPlayerHealth();
}

void HelicopterController::SetPlayerHealth() {
  // The cast drops the fraction, so a health of 0.5 shows as 0 while the helicopter still flies.
  if (PlayerHealthRef) PlayerHealthRef->SetHealthBar(static_cast<int>(PlayerHealth));
}

void HelicopterController::CrashVehicle() {
  Log::Warning("---------------heli crash");
  // Leaves the list at once, which frees its place at the cap while the wreck is still falling.
  if (GameManager* gm = GameManager::Instance.Get()) gm->RemoveFromAIList(gameObject());
  Crashdirection = Random::Range(0, 2) == 1 ? 1 : -1;
  isFiring = false;
  if (AIFireController* f = AIFireControlRef.Get()) f->Stop();
  // Stops Update from steering the body back to the hover point and makes TakeHit ignore later
  // hits.
  IsCrashed = true;
  TimeToSpawn = 0;
  ++AIcontrol::Crashedcount;
  // Must come due before Makecrashfalse, which frees this object; otherwise nothing here would end
  // the slow motion.
  Invoke("SetDefalutTime", 1.5);
  foreceapply(0, 0);
  Invoke("Makecrashfalse", 5);
}

// All at once, unlike a rider's: the slow motion starts with the blast.
void HelicopterController::foreceapply(float /*Direction*/, float /*Dirnew*/) {
  GameManager* gm = GameManager::Instance.Get();
  Rigidbody* rb = HeliRigidBody.Get();
  if (gm) Log::Info("--------------- Helicopter crash blast index={}", gm->CarBlastIndex);
  if (rb) {
    if (Animator* a = rb->gameObject().GetComponent<Animator>()) a->SetEnabled(false);
    // The rotor's spin is part of that animation.
    for (RotateObject* r : rb->gameObject().GetComponentsInChildren<RotateObject>())
      r->SetEnabled(false);
    rb->SetUseGravity(true);
  }
  // Makecrashfalse picks its holder by the same rule, so the effect is returned from the transform
  // it was lent to.
  Transform& holder = rb ? rb->transform() : transform();
  if (gm) CarBlastEffectIndex = gm->LendBlastEffect(holder, transform().position() + Vec3{0, 2, 0});
  Time::SetTimeScale(0.3);
  if (gm) gm->RestartBlasteffect(transform().position() + Vec3{0, 1.1, 0});
  if (rb) {
    // Lifted before the pushes below, since a locked axis would not respond to them. The blast
    // force is scaled by mass, so a heavier body is thrown as hard as a light one; its centre lies
    // 2 behind, which drives the wreck forward.
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->AddExplosionForce(rb->mass() * 800, transform().position() - Vec3{0, 0, 2}, 100);
    rb->AddTorque(transform().up() * 500);
  }
}

void HelicopterController::SetDefalutTime() {
  Time::SetTimeScale(1);
}

void HelicopterController::Makecrashfalse() {
  Rigidbody* rb = HeliRigidBody.Get();
  if (rb) rb->SetIsKinematic(false);
  // Done before FreeObject, while the holder still exists.
  if (GameManager* gm = GameManager::Instance.Get())
    gm->ReturnBlastEffect(CarBlastEffectIndex, rb ? rb->transform() : transform());
  PlayerHealth = 100;
  SetPlayerHealth();
  gameObject().SetActive(false);
  FreeObject(gameObject());  // never reactivated; freed so memory stays flat
}

void HelicopterController::HashState(StateHasher& h) const {
  h.Add(PlayerHealth);
  h.Add(IsCrashed);
  h.Add(isFiring);
  h.Add(firstTime);
  h.Add(TimeToSpawn);
}

}  // namespace ts
