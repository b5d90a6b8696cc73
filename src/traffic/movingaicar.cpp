// SPDX-License-Identifier: MIT
#include "traffic/movingaicar.h"

#include <algorithm>

#include "core/gamemanager.h"
#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "enemies/aicontrol.h"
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
#include "traffic/trafficsleep.h"

namespace ts {

namespace {
// Runs one traffic vehicle from activation to its return to the pool. OnEnable prepares each trip,
// FixedUpdate brakes for traffic ahead and then drives and steers, and checkPlayerDistance retires
// the vehicle once the player has left it behind. Collisions and other damage go through
// DecreasePlayerHealth; at zero health a crash starts, which Makecrashfalse ends by pooling the
// vehicle. IsCrashed stops the driving meanwhile, Issleeping suspends stepping and distance
// checks, and Istwoway, cleared on pooling, selects the direction.
constexpr double kSpeed = 20;  // every model drives at the same speed
constexpr double kProbeLength = 5;
constexpr double kObstacleRayLength = 50;
constexpr double kSwervePerStep = 0.15;
constexpr double kDragPerBlockedStep = 15;

bool IsObstacleTag(const GameObject& o) {
  return o.CompareTag(Tags::ObstacleHint) || o.CompareTag(Tags::barricade) ||
         o.CompareTag(Tags::barrel);
}
}  // namespace

MovingAICar::MovingAICar() {
  Bind("checkPlayerDistance", &MovingAICar::checkPlayerDistance);
  Bind("Makecrashfalse", &MovingAICar::Makecrashfalse);
  Bind("Muteallsounds", &MovingAICar::Muteallsounds);
}

void MovingAICar::Awake() {
  Myrigidbody = gameObject().GetComponent<Rigidbody>();
  if (Nightmodeobj) Nightmodeobj->SetActive(Menupage::Nightmode);
  PlayerHealth = 100;
  // Kept for the spawner, which puts a pooled vehicle back at this height.
  defaultPosY = static_cast<float>(transform().position().y);
  // Both flags mark a copy made while sleepers are being rebuilt. Issleeping makes OnEnable return
  // early, and rebuilt_ makes Start skip the random paint, the sounds and the brake light reset.
  rebuilt_ = Issleeping = Trafficsleep::Rebuilding();
}

void MovingAICar::OnEnable() {
  if (Issleeping) return;  // a sleeper's new copy is not a new activation
  if (AIvehilcecontrol::Obj) AIvehilcecontrol::Obj->sleep().Track(*this);
  // Started afresh on each activation, since both ways into the pool cancel it.
  InvokeRepeating("checkPlayerDistance", 0, 1);
  Ismoving = true;
  if (Myrigidbody) Myrigidbody->SetDrag(0);
  Paint();
  StartSounds();
  if (Scoretriggerobj) Scoretriggerobj->SetActive(true);
  if (Myrigidbody) {
    // Undoes what a crash leaves behind: foreceapply lifts all constraints, and a vehicle without
    // them could tip over on its next trip.
    Myrigidbody->SetAngularDrag(0);
    Myrigidbody->SetConstraints(RigidbodyConstraints::FreezePositionY |
                                RigidbodyConstraints::FreezeRotation);
  }
  // Clears any tilt from the last trip before an oncoming vehicle is turned round below.
  transform().SetLocalRotation(Quat::Identity());
  if (Bodyobj) {
    Bodyobj->SetLayer(Layers::Vehiclebody);
    Bodyobj->SetTag(Tags::AI);
  }
  IsCrashed = false;
  if (Istwoway) transform().SetLocalEulerAngles({0, 180, 0});
}

void MovingAICar::Start() {
  if (!rebuilt_) Paint();
  if (Myrigidbody) {
    Vec3 com = Myrigidbody->centerOfMass();
    // Changes the height of the centre of mass and keeps its x and z.
    Myrigidbody->SetCenterOfMass({com.x, vehicleCenterOfMass, com.z});
    Myrigidbody->SetInterpolation(RigidbodyInterpolation::Interpolate);
  }
  Setwheelstatus(false);
  if (!rebuilt_) {
    StartSounds();
    for (auto& l : Brakelights)
      if (l) l->SetEnabled(false);
  }
  _AIvehicleref = AIvehilcecontrol::Obj;
  Ismoving = true;
  // Repeated from OnEnable because the spawner sets Istwoway on a new vehicle after Instantiate
  // has returned.
  if (Istwoway) transform().SetLocalEulerAngles({0, 180, 0});
  _Layermaskval = Layers::kAllButWheels;
}

void MovingAICar::Paint() {
  // The empty check also protects the index below, as a draw from an empty range would still be
  // used to read the list.
  if (CarBodyMaterial.empty() || !CarBody) return;
  const auto i =
      static_cast<std::size_t>(Random::Range(0, static_cast<int>(CarBodyMaterial.size())));
  if (CarBodyMaterial[i]) CarBody->material().SetMainTexture(CarBodyMaterial[i]->mainTexture());
}

void MovingAICar::StartSounds() {
  auto setup = [](AudioSource* s, double volume, const std::shared_ptr<const AudioClip>& clip) {
    if (!s) return;
    s->SetDopplerLevel(0);
    s->SetVolume(volume);
    s->SetMaxDistance(15);
    s->SetMinDistance(10);
    s->SetClip(clip);
    s->SetLoop(true);
    s->Play();
  };
  setup(Thisaudio.Get(), 0.75, Vehiclesound);
  setup(Siresound.Get(), 0.15, Sirensoundclip);
}

void MovingAICar::FixedUpdate() {
  if (Gamecontrol::Intronow || Issleeping) return;
  // Braking comes first, so the drag is up to date before the velocity is set.
  CheckRedSignal();
  LateUpdateMe();
}

void MovingAICar::CheckRedSignal() {
  if (!Raycastobj) return;
  const Transform& probe = Raycastobj->transform();
  RaycastHit h;
  bool blocked = false;
  // A short probe of 5 units; a hit counts as blocked just for the traffic or player tag, so other
  // objects do not brake the vehicle.
  if (Physics::Raycast(probe.position(), probe.forward(), kProbeLength, h, _Layermaskval)) {
    GameObject* o = h.gameObject();
    if (IsShowLogs && o && o->parentObject())
      Log::Info("Hit transform 111{}", o->parentObject()->name());
    blocked = o && (o->CompareTag(Tags::AI) || o->CompareTag(Tags::Player));
  } else if (IsShowLogs) {
    Log::Info("Hit transform222 ");
  }
  if (blocked) {
    if (!Isslowdown) {
      Isslowdown = true;
      for (auto& l : Brakelights)
        if (l) l->SetEnabled(true);
    }
    // Drag builds up while the way stays blocked: three steps in a row from 0 give 45, and the
    // first clear step drops it back to 0.
    if (Myrigidbody) Myrigidbody->SetDrag(Myrigidbody->drag() + kDragPerBlockedStep);
  } else {
    Isslowdown = false;
    if (Myrigidbody) Myrigidbody->SetDrag(0);
  }
}

void MovingAICar::LateUpdateMe() {
  // A crashed vehicle must not get past this point, or the fixed velocity would overwrite the
  // throw from foreceapply.
  if (IsRedSignal || IsCrashed || !Ismoving || !Isgrounded || !Myrigidbody) return;
  if (Time::timeScale() < 1 || Gamecontrol::Gamestopnow) return;
  NavigateTowardsWaypoint();
  if (Checkwheelrotationnow) Checkwheelrotation();
}

void MovingAICar::NavigateTowardsWaypoint() {
  // Uses the world's forward axis, not the vehicle's, so an oncoming vehicle needs the minus sign.
  // Any sideways or vertical speed is cleared each step.
  Myrigidbody->SetVelocity(Vec3::Forward() * (Istwoway ? -kSpeed : kSpeed));
  // Must be read before IsHitObstacle, which casts its rays from pos and leaves its result in hit.
  pos = transform().position();
  if (IsHitObstacle() && hit.gameObject() && IsObstacleTag(*hit.gameObject())) {
    // A vehicle exactly on the centre line has no side to prefer and keeps going.
    if (pos.x < 0 && Steerinput == 0)
      Steerinput = 1;
    else if (pos.x > 0 && Steerinput == 0)
      Steerinput = -1;
  } else {
    Steerinput = 0;
  }
  // At 0.15 a step, x = -2 becomes -1.85, then -1.7. The clamp keeps the vehicle within 5 of the
  // centre.
  pos.x = std::clamp(pos.x + Steerinput * kSwervePerStep, -5.0, 5.0);
  pos.y = std::clamp(pos.y, 0.0, 10.0);
  // Ends the swerve at the edge; if the obstacle is still ahead on the next step, the side is
  // chosen anew, back towards the centre.
  if (pos.x <= -5 || pos.x >= 5) Steerinput = 0;
  // Only a swerve moves the vehicle by code; the velocity carries it along z.
  if (pos != transform().position()) transform().SetPosition(pos);
}

// RaycastFirst gives a negative number when no ray hits. The caller checks the tag of that first
// hit, so something other than an obstacle met by an early ray hides an obstacle a later ray would
// have found.
bool MovingAICar::IsHitObstacle() {
  const Vec3 fwd = transform().forward();
  const Vec3 up = pos + RayCenterHitDirection;
  // In this order, stopping at the first that hits anything.
  const std::array<Physics::RayQuery, 5> rays{{{up, fwd},
                                               {up, RayRightHitDirection},
                                               {up, RayLeftHitDirection},
                                               {pos + RayRightHitDirection2, fwd},
                                               {pos + RayLeftHitDirection2, fwd}}};
  return Physics::RaycastFirst(rays, kObstacleRayLength, hit) >= 0;
}

void MovingAICar::Checkwheelrotation() {
  if (!_AIvehicleref || !_AIvehicleref->Playerobj) return;
  // The wheels turn just within 50 units of the player.
  if (Distance(transform().position(), _AIvehicleref->Playerobj->transform().position()) >= 50)
    return;
  // Rotate({10, 0, 0}) with its quaternion worked out once, not four times a step.
  static const Quat spin = Quat::Euler({10, 0, 0});
  // Multiplying on the right adds 10 degrees about each wheel's own x axis per step.
  for (auto* w : {&FrontwheelL, &FrontwheelR, &RearwheelL, &RearwheelR})
    if (*w) (*w)->transform().SetLocalRotation((*w)->transform().localRotation() * spin);
}

void MovingAICar::checkPlayerDistance() {
  if (Issleeping || !_AIvehicleref || !_AIvehicleref->Playerobj) return;
  // Compares z alone: with the player at 1000, the vehicle is retired once it is below 950.
  if (transform().position().z >= _AIvehicleref->Playerobj->transform().position().z - 50) return;
  if (IsCrashed) {
    // Left behind before its crash is over: finish the crash now, so that the delayed end
    // cannot switch off this vehicle after the spawner has put it back on the road.
    CancelInvoke("Makecrashfalse");
    Makecrashfalse();
    return;
  }
  CancelInvoke("checkPlayerDistance");
  BackToPool();
}

// The ordinary way out, without a crash. The spawner reuses just inactive vehicles, so the pool
// entry becomes usable when the object is switched off here.
void MovingAICar::BackToPool() {
  if (Myrigidbody) Myrigidbody->SetIsKinematic(false);
  if (_AIvehicleref) _AIvehicleref->AddToPool(gameObject());
  // Back to driving with the player; the spawner sets the flag again if the next trip is oncoming.
  Istwoway = false;
  gameObject().SetActive(false);
}

// Besides switching the wheel colliders, this sets Isgrounded, which LateUpdateMe needs before it
// drives.
void MovingAICar::Setwheelstatus(bool Enablestatus) {
  if (!Myrigidbody) return;
  for (auto* w : {&FrontLeftWheel, &FrontRightWheel, &RearLeftWheel, &RearRightWheel}) {
    if (!*w) continue;
    (*w)->SetEnabled(Enablestatus);
    (*w)->SetRadius(Enablestatus ? 0.75 : 0);
    (*w)->gameObject().SetLayer(Layers::Vehiclewheel);
  }
  Isgrounded = true;
}

void MovingAICar::Muteallsounds() {
  if (Thisaudio) Thisaudio->Pause();
  if (Siresound) Siresound->Pause();
}

void MovingAICar::DecreasePlayerHealth(bool IsFromPlayerBullet) {
  DecreasePlayerHealth(20, IsFromPlayerBullet);
}

// Takes health down to no less than 0 and starts the crash on reaching it. A hit of 12.9 costs 12
// points, and five default hits of 20 bring 100 to 0.
void MovingAICar::DecreasePlayerHealth(float value, bool IsFromPlayerBullet) {
  // Health is whole points, so the fraction of a hit is dropped.
  if (PlayerHealth > 0) PlayerHealth = std::max(PlayerHealth - static_cast<int>(value), 0);
  // The IsCrashed test keeps further hits during a crash from starting a second one or counting
  // the kill twice.
  if (PlayerHealth == 0 && !IsCrashed) {
    if (IsFromPlayerBullet && UIcontrol::Obj) {
      ++UIcontrol::Obj->TotalTrafficKilledCount;
      UIcontrol::Obj->SetKilledCount();
    }
    CrashVehicle();
  }
  SetPlayerHealth();
}

void MovingAICar::SetPlayerHealth() {
  if (PlayerHealthRef) PlayerHealthRef->SetHealthBar(PlayerHealth);
}

void MovingAICar::CrashVehicle() {
  // Draws 0 or 1 and turns it into the side the vehicle is thrown to, -1 for left and 1 for right.
  Crashdirection = Random::Range(0, 2) == 1 ? 1 : -1;
  IsCrashed = true;
  StartCoroutine(foreceapply(0, static_cast<float>(Crashdirection)));
  // Ends the crash after 5 s, unless checkPlayerDistance cancels this call and ends it sooner.
  Invoke("Makecrashfalse", 5);
}

// Plays the crash in three stages: the blast effect at once, its restart after 0.3 s and the throw
// at 0.4 s. The position is read again at each stage because the body may have moved.
Routine MovingAICar::foreceapply(float /*Direction*/, float Dirnew) {
  if (GameManager* gm = GameManager::Instance.Get())
    CarBlastEffectIndex =
        gm->LendBlastEffect(BlastHolder(), transform().position() + Vec3{0, 2, 0});
  co_await WaitSeconds(0.3);
  if (GameManager* gm = GameManager::Instance.Get())
    gm->RestartBlasteffect(transform().position() + Vec3{0, 1.1, 0});
  co_await WaitSeconds(0.1);
  if (Myrigidbody) {
    Rigidbody& rb = *Myrigidbody;
    const double m = rb.mass();
    // Lifted before the forces are added, since a body with frozen height and rotation could
    // neither rise nor tumble.
    rb.SetConstraints(RigidbodyConstraints::None);
    // The blast centre lies below and opposite the chosen side: for a vehicle at (2, 0, 100) and
    // Dirnew 1 it is (1.5, -3, 99.6), which pushes up and to the right.
    rb.AddExplosionForce(m * 800, transform().position() - Vec3{Dirnew * 0.5, 3, 0.4}, 50);
    rb.AddForce(transform().forward() * (m * 800));
    rb.AddForce(transform().right() * (Dirnew == 1 ? m * 300 : m * -300));
  }
}

// Reached from the delayed call or from checkPlayerDistance. It gives the blast effect back and
// leaves the vehicle inactive in the pool, ready for another trip.
void MovingAICar::Makecrashfalse() {
  IsCrashed = false;
  CancelInvoke("checkPlayerDistance");
  if (_AIvehicleref) _AIvehicleref->AddToPool(gameObject());
  if (Myrigidbody) Myrigidbody->SetIsKinematic(false);
  if (GameManager* gm = GameManager::Instance.Get())
    gm->ReturnBlastEffect(CarBlastEffectIndex, BlastHolder());
  // Restored here because OnEnable does not reset health; at 0 the next hit would crash the
  // vehicle at once.
  PlayerHealth = 100;
  SetPlayerHealth();
  gameObject().SetActive(false);
  Istwoway = false;
}

// Shared by foreceapply and Makecrashfalse, so the effect is returned with the same holder it was
// lent to.
Transform& MovingAICar::BlastHolder() {
  return Bodyobj ? Bodyobj->transform() : transform();
}

void MovingAICar::OnCollisionEnter(const Collision& c) {
  if (!c.collider) return;
  GameObject& other = c.gameObject();
  if (other.CompareTag(Tags::AI)) {
    // An enemy rider wrecks the vehicle outright: with health already 0 the call below subtracts
    // nothing but still starts the crash. Other traffic costs the default 20 points.
    if (other.GetComponentInParent<AIcontrol>()) PlayerHealth = 0;
    DecreasePlayerHealth(false);
  } else if (other.CompareTag(Tags::barricade)) {
    PlayerHealth = 0;
    // False keeps the wreck out of the player's kill count.
    DecreasePlayerHealth(false);
  } else if (other.CompareTag(Tags::barrel)) {
    Log::Info("---- Player Collided with Explode obstacle");
    if (Rigidbody* barrel = other.GetComponent<Rigidbody>()) BlowBarrel(*barrel, c);
    DecreasePlayerHealth(false);
  }
}

void MovingAICar::HashState(StateHasher& h) const {
  h.Add(PlayerHealth);
  h.Add(IsCrashed);
  h.Add(Istwoway);
  h.Add(Isslowdown);
  h.Add(Steerinput);
  h.Add(Issleeping);
}

}  // namespace ts
