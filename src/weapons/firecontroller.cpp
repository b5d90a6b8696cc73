// SPDX-License-Identifier: MIT
#include "weapons/firecontroller.h"

#include "hud/uicontrol.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/state_hash.h"
#include "race/gamecontrol.h"
#include "weapons/shotpool.h"
#include "weapons/shotsounds.h"

namespace ts {

// Fires the selected weapon for the player, an enemy or the garage, as Variant() tells. Fire
// shoots once and, for timed kinds, has FxTimer call Shoot again until Stop; Shoot picks the
// method for the kind. SingleShot and Beams read the weapon's row and draw their objects from
// ShotPool through Take, so without a table or a pool nothing is spawned. curSocket is shared by
// all kinds, so a newly chosen weapon carries on from the socket the last one reached. The
// player's controller adds the switching keys, the name display and impacts.
Handle<PlayerFireController> PlayerFireController::instance;

FireController::FireController() {
  // Each name sits at its kind's own number, which WeaponChanged relies on to look it up.
  for (int i = 0; i < kWeaponKindCount; ++i)
    fxTypeName[static_cast<std::size_t>(i)] = WeaponDisplayName(static_cast<WeaponKind>(i));
}

void FireController::OnEnable() {
  // Casings appear only when a shot emits one.
  for (auto& h : ShellParticles)
    if (ParticleSystem* ps = h.Get()) {
      // Emission goes off before the object goes on, so activation itself releases no casings.
      ps->emissionEnabled = false;
      ps->gameObject().SetActive(true);
    }
}

void FireController::HashState(StateHasher& h) const {
  h.Add(static_cast<int>(DefaultFXType));
  h.Add(curSocket);
  // Only whether a timer runs is hashed, so runs whose timer ids differ still match.
  h.Add(timerID != FxTimer::kNone);
}

const WeaponRow* FireController::Row(WeaponKind k) const {
  const int i = static_cast<int>(k);
  // Guards the index below. Callers take null as no shot, except Period, which falls back to 0.2.
  if (!weapons || i < 0 || i >= kWeaponKindCount) return nullptr;
  return &(*weapons)[static_cast<std::size_t>(i)];
}

double FireController::Period(WeaponKind k) const {
  const WeaponRow* row = Row(k);
  if (!row) return 0.2;
  // The garage shares the enemy's period; only the player has its own.
  return Variant() == Shooter::Player ? row->period : row->enemyPeriod;
}

void FireController::Fire() {
  if (Variant() == Shooter::Enemy)
    if (Gamecontrol* gc = Gamecontrol::Obj.Get(); gc && gc->IsCrashed) return;
  const WeaponKind k = DefaultFXType;
  if (IsTimedKind(k)) {
    // The timer keeps the kind it started with, whatever DefaultFXType becomes later. Call Stop
    // before firing a timed kind again: timerID holds a single id, and overwriting it leaves the
    // first timer with nothing to stop it by.
    timerID = FxTimer::Start(*this, Period(k), [this, k] { Shoot(k); });
    Shoot(k);
  } else {
    Shoot(k);
  }
}

// May be called when nothing is firing; clearing the id makes a second call do nothing.
void FireController::Stop() {
  if (timerID != FxTimer::kNone) {
    FxTimer::Stop(timerID);
    timerID = FxTimer::kNone;
  }
}

// Does not wrap: at the last kind nothing changes and firing goes on. Otherwise Stop comes first,
// because a running timer would keep shooting the old kind, and the new one waits for the next
// Fire.
void FireController::NextWeapon() {
  if (static_cast<int>(DefaultFXType) < kWeaponKindCount - 1) {
    Stop();
    DefaultFXType = static_cast<WeaponKind>(static_cast<int>(DefaultFXType) + 1);
    WeaponChanged();
  }
}

void FireController::PrevWeapon() {
  if (static_cast<int>(DefaultFXType) > 0) {
    Stop();
    DefaultFXType = static_cast<WeaponKind>(static_cast<int>(DefaultFXType) - 1);
    WeaponChanged();
  }
}

void FireController::AdvanceSocket() {
  ++curSocket;
  // Two sockets give 0, 1, 0; an empty list keeps the index at 0.
  if (curSocket >= static_cast<int>(TurretSocket.size())) curSocket = 0;
}

void FireController::Shoot(WeaponKind k) {
  switch (k) {
    case WeaponKind::Vulcan:
      Vulcan();
      break;
    case WeaponKind::SoloGun:
      SoloGun();
      break;
    case WeaponKind::Sniper:
      Sniper();
      break;
    case WeaponKind::ShotGun:
      ShotGun();
      break;
    case WeaponKind::Seeker:
      Seeker();
      break;
    case WeaponKind::RailGun:
      RailGun();
      break;
    case WeaponKind::PlasmaGun:
      PlasmaGun();
      break;
    case WeaponKind::PlasmaBeam:
      PlasmaBeam();
      break;
    case WeaponKind::PlasmaBeamHeavy:
      PlasmaBeamHeavy();
      break;
    case WeaponKind::LightningGun:
      LightningGun();
      break;
    case WeaponKind::FlameRed:
      FlameRed();
      break;
    case WeaponKind::LaserImpulse:
      LaserImpulse();
      break;
  }
}

// as_shot separates the projectile from its muzzle flash: only a projectile is counted, and only
// for the player and enemies is this controller passed along with it. An empty template returns
// null, so a row may leave an effect out.
GameObject* FireController::Take(const std::string& tmpl, const Vec3& pos, const Quat& rot,
                                 Transform* parent, WeaponKind k, bool as_shot) {
  ShotPool* pool = ShotPool::instance.Get();
  if (!pool || tmpl.empty()) return nullptr;
  GameObject* got = nullptr;
  switch (Variant()) {
    case Shooter::Player:
      got = pool->SpawnPlayer(tmpl, pos, rot, parent, k, as_shot ? this : nullptr);
      break;
    case Shooter::Enemy:
      got = pool->SpawnAI(tmpl, pos, rot, parent, k, as_shot ? this : nullptr);
      break;
    case Shooter::Garage:
      got = pool->Spawn(tmpl, pos, rot, parent, k);
      break;
  }
  if (got && as_shot) ++ShotPool::stats.shots[static_cast<std::size_t>(k)];
  return got;
}

void FireController::Casing() {
  // Casing emitters pair with sockets by index, so this must run before AdvanceSocket moves on.
  if (curSocket < static_cast<int>(ShellParticles.size()))
    if (ParticleSystem* ps = ShellParticles[static_cast<std::size_t>(curSocket)].Get()) ps->Emit(1);
}

void FireController::SingleShot(WeaponKind k) {
  const WeaponRow* row = Row(k);
  if (curSocket >= static_cast<int>(TurretSocket.size())) curSocket = 0;
  GameObject* socket =
      TurretSocket.empty() ? nullptr : TurretSocket[static_cast<std::size_t>(curSocket)].Get();
  if (!row || !socket) return;
  Transform& s = socket->transform();
  // The parts of a unit vector serve as Euler angles, so each lies between -1 and 1 and the shot
  // strays only slightly from the socket's aim.
  const Vec3 spread = Random::onUnitSphere();
  const Quat offset = Quat::Euler(spread);
  const Vec3 at = s.position();
  const Quat socket_rot = s.rotation();
  // The flash hangs under the socket and moves with it, while the shot below gets no parent and
  // flies free.
  Take(row->muzzle, at, socket_rot, &s, k, false);
  // These two kinds start one unit in front of the socket, the others right at it.
  const bool ahead = k == WeaponKind::Vulcan || k == WeaponKind::SoloGun;
  Take(row->shot, ahead ? at + s.forward() : at, offset * socket_rot, nullptr, k, true);
  ShotSounds* sounds = ShotSounds::instance.Get();
  const int priority =
      Variant() == Shooter::Player ? AudioSource::kPriorityHigh : AudioSource::kPriorityDefault;
  switch (k) {
    case WeaponKind::Vulcan:
      Casing();
      if (sounds) sounds->ShotSound(k, at, priority);
      break;
    case WeaponKind::Sniper:
    case WeaponKind::ShotGun:
    case WeaponKind::RailGun:
      if (sounds) sounds->ShotSound(k, at, priority);
      Casing();
      break;
    default:
      if (sounds) sounds->ShotSound(k, at, priority);
      break;
  }
  AdvanceSocket();
}

void FireController::Beams(WeaponKind k) {
  const WeaponRow* row = Row(k);
  if (!row) return;
  // Sockets 0 and 2 fire together and curSocket is left alone. With only two sockets the loop ends
  // after the first beam.
  for (std::size_t i : {std::size_t{0}, std::size_t{2}}) {
    if (i >= TurretSocket.size()) break;
    GameObject* socket = TurretSocket[i].Get();
    if (!socket) continue;
    Transform& s = socket->transform();
    // Parented to the socket so the beam follows its aim; each beam counts as one shot.
    Take(row->shot, s.position(), s.rotation(), &s, k, true);
  }
}

void PlayerFireController::Update() {
  if (Input::GetKeyDown(Key::RightArrow)) {
    NextWeapon();
  } else if (Input::GetKeyDown(Key::LeftArrow) && static_cast<int>(DefaultFXType) > 0) {
    PrevWeapon();
  }
}

void PlayerFireController::WeaponChanged() {
  if (UIcontrol* ui = UIcontrol::Obj.Get())
    ui->ShowWeaponName(fxTypeName[static_cast<std::size_t>(DefaultFXType)]);
}

void PlayerFireController::Impact(WeaponKind k, const Vec3& pos) {
  const WeaponRow* row = Row(k);
  ShotPool* pool = ShotPool::instance.Get();
  // A weapon with no impact effect also makes no hit sound.
  if (!row || row->impact.empty() || !pool) return;
  pool->SpawnPlayer(row->impact, pos, Quat::Identity(), nullptr, k, nullptr);
  if (ShotSounds* sounds = ShotSounds::instance.Get()) sounds->HitSound(k, pos);
}

}  // namespace ts
