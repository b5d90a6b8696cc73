// SPDX-License-Identifier: MIT
// The enemy rider's steps in the order a race meets them: start, speed keeping, firing,
// avoidance and movement, damage, crash, contacts.
#include "enemies/aicontrol.h"

#include "enemies/enemyshared.h"

#include <algorithm>
#include <array>

#include "core/freeobject.h"
#include "core/gamemanager.h"
#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/state_hash.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "race/scene_behaviours.h"
#include "traffic/aivehilcecontrol.h"
#include "weapons/firecontroller.h"

namespace ts {

// Drives one enemy rider from its start delay to its removal. LateUpdate picks a speed from the
// gap to the player and stores that gap; FixedUpdate then uses both, first to fire and then to
// steer and move. Held() stops the two while the race is stopped, during the intro or after a
// crash. Hits of either form end in Hurt, which may start CrashVehicle, and from there timers and
// a coroutine run the explosion, the slow motion and the final freeing.
bool AIcontrol::Leftlean = false;
bool AIcontrol::Rightlean = false;
bool AIcontrol::Accel = false;
bool AIcontrol::Deaccel = false;
bool AIcontrol::Boosterclicked = false;
bool AIcontrol::Intronow = false;
int AIcontrol::Collectedcoins = 0;
float AIcontrol::Travelleddistance = 0;
int AIcontrol::Crashedcount = 0;

namespace {
constexpr double kLookAhead = 50;
constexpr double kSideLook = 3;
constexpr float kSteerStep = 0.05f;
constexpr double kSwervePerStep = 0.15;
constexpr double kBand = 5;

bool IsAvoided(const GameObject& o) {
  return o.CompareTag(Tags::AI) || o.CompareTag(Tags::ObstacleHint) ||
         o.CompareTag(Tags::Scoretrigger) || o.CompareTag(Tags::barricade) ||
         o.CompareTag(Tags::barrel);
}
}  // namespace

AIcontrol::AIcontrol() {
  // Invoke finds a method by its string name, so each one scheduled in this class has to be bound
  // here.
  Bind("Startnow", &AIcontrol::Startnow);
  Bind("SetDefalutTime", &AIcontrol::SetDefalutTime);
  Bind("Makecrashfalse", &AIcontrol::Makecrashfalse);
  Bind("Downforce", &AIcontrol::Downforce);
  // Forced whatever the template says.
  TimeToSpawn = 2;
  FireTime = 2;
  maxDistanceToShoot = 40;
  waitTimeToFire = 3;
}

// Sideways and forward movement stay free. The constraints hold until foreceapply lifts them for
// the blast.
void AIcontrol::Freeze() {
  if (Rigidbody* rb = body_.Get())
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
}

void AIcontrol::OnEnable() {
  body_ = gameObject().GetComponent<Rigidbody>();
  Freeze();
  IsCrashed = false;
  if (Rigidbody* rb = body_.Get()) rb->SetAngularDrag(0);
  transform().SetLocalRotation(Quat::Identity());
  Invoke("Startnow", 5);
}

void AIcontrol::Start() {
  DefaultSpeed = Random::Range(50, 55);
  speed = static_cast<float>(DefaultSpeed);
  // The draw can put Maxspeed below DefaultSpeed: with 50 against 52, the clamp in Avoidance holds
  // the rider to 50.
  Maxspeed = 10.0f * static_cast<float>(Random::Range(5, 15));
  if (Nitroeffect) Nitroeffect->SetActive(false);
  Intronow = true;
  Accel = true;
  // Intronow is shared, so this start holds all riders until the first Startnow to run clears it,
  // after 0.1 s for a basic rider or 5 s for a main one.
  Invoke("Startnow", IsBasicEnemy ? 0.1 : 5);
  if (Light* l = Sportlightobj.Get()) {
    l->gameObject().SetActive(Menupage::Nightmode);
    l->intensity = 0.1;
  }
  body_ = gameObject().GetComponent<Rigidbody>();
  Freeze();
  Initialpos = static_cast<float>(transform().position().z);
  _AIvehicleref = AIvehilcecontrol::Obj;
  SetEnemyMark();
}

void AIcontrol::SetEnemyMark() {
  if (EnemyIdentifyObj) EnemyIdentifyObj->SetActive(!IsBasicEnemy);
}

void AIcontrol::Startnow() {
  if (AudioSource* s = Bikesound.Get()) s->Play();
  Intronow = false;
  Freeze();
}

// Intronow here is the riders' own flag; Firing tests the player's Gamecontrol::Intronow
// separately.
bool AIcontrol::Held() const {
  return Gamecontrol::Gamestopnow || Intronow || IsCrashed;
}

void AIcontrol::LateUpdate() {
  if (Held()) return;
  Gamecontrol* player = Gamecontrol::Obj.Get();
  if (!player) return;
  const float dt = static_cast<float>(Time::deltaTime());
  MainPlayerPos = player->transform().position();
  thisPlayerPos = transform().position();
  // Firing reads this stored gap in a later physics step.
  distanceToPlayer = static_cast<float>(thisPlayerPos.z - MainPlayerPos.z);
  if (MainPlayerPos.z > thisPlayerPos.z) {
    // A rider that has been passed jumps to at least 40, then gains 3 per second up to
    // DefaultSpeed: from 10 it goes straight to 40 and needs about 3.3 s more to reach 50.
    speed = std::min(std::max(speed, 40.0f) + 3 * dt, static_cast<float>(DefaultSpeed));
    return;
  }
  const float floor = IsBasicEnemy ? 5.0f : 10.0f;
  const float rate = IsBasicEnemy ? 10.0f : 5.0f;
  // The order of the tests sets the balance. At a gap of 60, a speed of 36 fails the first two and
  // is cut by the third, while 34 is raised by the second, so the rider hovers near 35. From a gap
  // of 90 on only the cut applies, down to the floor, and the player catches up.
  if (distanceToPlayer < 40 && speed < 40)
    speed = std::min(speed + 5 * dt, 40.0f);
  else if (distanceToPlayer < 90 && speed < 35)
    speed = std::min(speed + 5 * dt, 35.0f);
  else if (distanceToPlayer > 50 && speed > floor)
    speed = std::max(speed - rate * dt, floor);
  else if (speed > static_cast<float>(DefaultSpeed))
    speed -= 2 * dt;
}

void AIcontrol::FixedUpdate() {
  const float dt = static_cast<float>(Time::deltaTime());
  if (Gamecontrol::Gamestopnow && isFiring && !IsCrashed) {
    // A race stopped without the player's crash (mission end, head-to-head end, the home
    // button) would leave this burst firing for good: its end is in the step skipped below.
    isFiring = false;
    if (AIFireController* f = AIFireControlRef.Get()) f->Stop();
  }
  // A wreck still falls as its crash threw it.
  if (Gamecontrol::Gamestopnow && !IsCrashed)
    if (Rigidbody* rb = body_.Get()) Halt(*rb);
  if (Held()) return;
  Firing(dt);
  Avoidance(dt);
}

void AIcontrol::Firing(float dt) {
  Gamecontrol* player = Gamecontrol::Obj.Get();
  AIFireController* gun = AIFireControlRef.Get();
  if (!player || Gamecontrol::Intronow || !gun) return;
  // The gap is negative for a rider behind the player, so the first test alone would let it fire
  // from any distance back. With the player at z 100, the window runs from just over 95 to just
  // under 140.
  const bool in_window = distanceToPlayer < maxDistanceToShoot &&
                         transform().position().z > player->transform().position().z - 5;
  BurstStep(isFiring, TimeToSpawn, FireTime, waitTimeToFire, in_window, *gun, dt);
}

bool AIcontrol::IsHitAI() {
  // Uses pos, so Avoidance must refresh it first. The height is fixed at 1 whatever the rider's
  // own.
  CurrentPos = {pos.x, 1, pos.z};
  const Vec3 fwd = Vec3::Forward();
  // Three rays fan out from the centre, the outer two drifting 1 unit sideways per 50 ahead; two
  // more run parallel, 1 unit to either side, to cover the rider's width.
  const std::array<Physics::RayQuery, 5> rays{{{CurrentPos, fwd},
                                               {CurrentPos, RayRightHitDirection},
                                               {CurrentPos, RayLeftHitDirection},
                                               {CurrentPos + RayRightHitDirection2, fwd},
                                               {CurrentPos + RayLeftHitDirection2, fwd}}};
  return Physics::RaycastFirst(rays, kLookAhead, hit) >= 0;
}

void AIcontrol::Avoidance(float dt) {
  pos = transform().position();
  const bool seen = IsHitAI();
  GameObject* o = seen ? hit.gameObject() : nullptr;
  if (o && IsAvoided(*o)) {
    IsHitWithOther = true;
    HittedObj = o;
    CheckLeftandRight = true;
    // Once a side is chosen, CheckedDirection keeps it until the rays no longer report something
    // to avoid, so the rider doesn't waver between sides.
    if (IsHitAI() && !CheckedDirection) {
      checkRandomDirection = Random::Range(0, 2);
      RaycastHit side;
      const Vec3 right = transform().right();
      // A side counts as clear when nothing with a collider is met within 3 units, whatever its
      // tag.
      auto clear = [&](const Vec3& dir) { return !Physics::Raycast(pos, dir, kSideLook, side); };
      const bool right_first = checkRandomDirection == 0;
      const Vec3 first = right_first ? right : -right;
      const Vec3 second = right_first ? -right : right;
      bool took_right = false, took = false;
      if (clear(first)) {
        took = true;
        took_right = right_first;
      } else if (clear(second)) {
        took = true;
        took_right = !right_first;
      }
      // Both sides blocked: nothing is chosen and the next step draws again.
      if (took) {
        CheckedDirection = true;
        (took_right ? TakeRightlean : TakeLeftlean) = true;
      }
    }
  } else {
    CheckLeftandRight = false;
    // Something seen but not on the avoid list ends the swerve too, yet leaves HittedObj and
    // IsHitWithOther as they were.
    if (!seen) {
      IsHitWithOther = false;
      HittedObj = nullptr;
    }
    TakeLeftlean = TakeRightlean = CheckedDirection = false;
    Steerinput = 0;
  }
  // Steering builds by 0.05 a step, so full lock takes 20 steps, in which the rider shifts about
  // 1.6 units; from then on it moves 0.15 a step. These amounts are per physics step and not
  // scaled by dt.
  if (TakeLeftlean) Steerinput = std::clamp(Steerinput - kSteerStep, -1.0f, 1.0f);
  if (TakeRightlean) Steerinput = std::clamp(Steerinput + kSteerStep, -1.0f, 1.0f);
  pos.x = std::clamp(pos.x + Steerinput * kSwervePerStep, -kBand, kBand);
  pos.y = 0;
  Reachedboundaries = pos.x >= kBand || pos.x <= -kBand;
  if (GameObject* chassis = Chasisobj.Get()) {
    // Only the chassis model turns, by up to 10 degrees, as the body's rotation is frozen. At the
    // edge of the band it straightens, since the rider can go no further sideways.
    const double yaw = Reachedboundaries ? 0 : Steerinput * 10.0;
    Transform& ct = chassis->transform();
    ct.SetLocalRotation(Lerp(ct.localRotation(), Quat::Euler({0, yaw, 0}), dt * 25.0));
  }
  // The one place where Maxspeed takes effect; LateUpdate may have left speed above it.
  speed = std::clamp(speed, 5.0f, Maxspeed);
  // Velocity carries the rider along z, while the position written below changes x and y and puts
  // back the z read at the start of Avoidance.
  if (Rigidbody* rb = body_.Get(); rb && !IsInAir) rb->SetVelocity({0, rb->velocity().y, speed});
  transform().SetPosition(pos);
  Travelleddistance = (static_cast<float>(pos.z) - Initialpos) * 0.25f;
  Leftlean = Rightlean = false;
}

void AIcontrol::DecreasePlayerHealth(bool IsFromPlayerBullet) {
  Hurt(IsBasicEnemy ? 10.0f : 2.0f, IsFromPlayerBullet);
}

// A value of 3 costs a basic rider 30 and a main rider 6.
void AIcontrol::DecreasePlayerHealth(float value, bool IsFromPlayerBullet) {
  Hurt(value * (IsBasicEnemy ? 10.0f : 2.0f), IsFromPlayerBullet);
}

// Both damage forms meet here. The bar is redrawn after any crash has begun, so it shows the
// health the hit left.
void AIcontrol::Hurt(float loss, bool IsFromPlayerBullet) {
  if (TakeHit(PlayerHealth, loss, IsCrashed, IsFromPlayerBullet, IsBasicEnemy)) CrashVehicle();
  SetPlayerHealth();
}

void AIcontrol::SetPlayerHealth() {
  // The cast drops the fraction: 99.5 shows as 99.
  if (PlayerHealthRef) PlayerHealthRef->SetHealthBar(static_cast<int>(PlayerHealth));
}

void AIcontrol::CrashVehicle() {
  Log::Warning("--------------- crash Vehicle");
  if (GameManager* gm = GameManager::Instance.Get()) gm->RemoveFromAIList(gameObject());
  Crashdirection = Random::Range(0, 2) == 1 ? 1 : -1;
  isFiring = false;
  if (AIFireController* f = AIFireControlRef.Get()) f->Stop();
  // From here Held() is true, so Avoidance stops overwriting velocity and position and the blast
  // can throw the wreck.
  IsCrashed = true;
  TimeToSpawn = 0;
  ++Crashedcount;
  // Has to come after foreceapply slows time and before Makecrashfalse frees this object, or the
  // whole game could stay at 0.3 speed.
  Invoke("SetDefalutTime", 1.5);
  StartCoroutine(foreceapply(0, static_cast<float>(Crashdirection)));
  Invoke("Makecrashfalse", 5);
}

Routine AIcontrol::foreceapply(float /*Direction*/, float Dirnew) {
  if (GameManager* gm = GameManager::Instance.Get()) {
    Log::Info("--------------- crash Vehicle index={}", gm->CarBlastIndex);
    // The index is kept so that Makecrashfalse can give back this same effect.
    CarBlastEffectIndex =
        gm->LendBlastEffect(BlastHolder(), transform().position() + Vec3{0, 2, 0});
  }
  co_await WaitSeconds(0.3);
  Time::SetTimeScale(0.3);
  // Looked up again because the registry may have gone during the wait.
  if (GameManager* gm = GameManager::Instance.Get())
    gm->RestartBlasteffect(transform().position() + Vec3{0, 1.1, 0});
  co_await WaitSeconds(0.1);
  if (Rigidbody* rb = body_.Get()) {
    const double m = rb->mass();
    // With height and rotation still frozen, the forces below could neither lift nor tumble the
    // wreck.
    rb->SetConstraints(RigidbodyConstraints::None);
    // The centre lies 3 units below and half a unit to the side away from Dirnew, so the blast
    // lifts the wreck and pushes it the same way as the sideways force. Scaling by mass gives
    // light and heavy bikes the same throw.
    rb->AddExplosionForce(m * 500, transform().position() - Vec3{Dirnew * 0.5, 3, 0.4}, 50);
    rb->AddForce(transform().forward() * (m * 500));
    rb->AddForce(transform().right() * (Dirnew == 1 ? m * 300 : m * -300));
  }
}

void AIcontrol::SetDefalutTime() {
  Time::SetTimeScale(1);
}

void AIcontrol::Makecrashfalse() {
  if (Rigidbody* rb = body_.Get()) rb->SetIsKinematic(false);
  // Does nothing if a newer crash has taken the effect over in the meantime.
  if (GameManager* gm = GameManager::Instance.Get())
    gm->ReturnBlastEffect(CarBlastEffectIndex, BlastHolder());
  PlayerHealth = 100;
  SetPlayerHealth();
  gameObject().SetActive(false);
  // Never reactivated: its object is freed, so a long race's memory stays flat.
  FreeObject(gameObject());
}

// Lending and returning must name the same transform, or the parent test in ReturnBlastEffect
// would refuse the return.
Transform& AIcontrol::BlastHolder() {
  return body_ ? body_->transform() : transform();
}

void AIcontrol::Downforce() {
  Log::Info("Exist in downforce....");
  // An impulse of 50 times the mass changes the downward speed by 50, whatever the mass.
  if (Rigidbody* rb = body_.Get()) rb->AddForce(Vec3{0, -rb->mass() * 50, 0}, ForceMode::Impulse);
}

void AIcontrol::OnCollisionEnter(const Collision& c) {
  if (!c.collider) return;
  GameObject& other = c.gameObject();
  if (other.CompareTag(Tags::barricade)) {
    Log::Info("---- AI Collided with Explode obstacle");
    // The coroutine is started on the obstacle's own component, not on this rider, which may be
    // freed first.
    if (auto* h = other.GetComponentInParent<ExplodeObstacleHandler>())
      h->StartCoroutine(h->disableCollider());
  } else if (other.CompareTag(Tags::barrel)) {
    Log::Info("---- Player Collided with Explode obstacle");
    if (Rigidbody* barrel = other.GetComponent<Rigidbody>()) BlowBarrel(*barrel, c);
  } else if (other.CompareTag(Tags::Base) && IsInAir) {
    // Landing lets Avoidance set the velocity again.
    IsInAir = false;
  }
}

void AIcontrol::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag(Tags::Multiplayercheckpoint)) return;
  UIcontrol* ui = UIcontrol::Obj.Get();
  // A race already decided (the player first, or crashed out to the results page) is not
  // lost by a later arrival.
  if (!ui || ui->outcome() != Raceoutcome::Open) return;
  // Counts arrivals at the line. Only the first to arrive, while the race is open, fails the
  // challenge; the page is scheduled on the UI object, so it doesn't depend on this rider.
  ++ui->Playerpostion;
  if (ui->Playerpostion == 1) {
    ui->Challengefailed = true;
    ui->Invoke("ShowmultiplayerLevelfinished", 2);
  }
}

void AIcontrol::HashState(StateHasher& h) const {
  // These values carry over from step to step; pos is left out, as Avoidance reads it anew from
  // the transform.
  h.Add(PlayerHealth);
  h.Add(speed);
  h.Add(Steerinput);
  h.Add(isFiring);
  h.Add(IsCrashed);
  h.Add(TimeToSpawn);
}

}  // namespace ts
