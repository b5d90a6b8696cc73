// SPDX-License-Identifier: MIT
// The gun on a bike's turret: keeps the selected weapon kind, runs a repeating timer at its rate
// of fire, takes muzzle flashes and shots from the pool at the muzzle sockets in turn, ejects
// casings and asks for the shot sounds. Three variants share it: the player's gun, an enemy's
// gun and the garage preview gun.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/fxtimer.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "weapons/weaponkind.h"

namespace ts {

class FireController : public Component {
 public:
  // Display names of the kinds, in WeaponKind order.
  std::array<std::string, kWeaponKindCount> fxTypeName;
  // Run-time state.
  int curSocket = 0;
  int timerID = FxTimer::kNone;

  // Scene settings, set by the builder.
  std::vector<Handle<GameObject>> TurretSocket;        // muzzle sockets, in firing order
  std::vector<Handle<ParticleSystem>> ShellParticles;  // one casing emitter per socket
  WeaponKind DefaultFXType = WeaponKind::Vulcan;
  const WeaponTable* weapons = nullptr;  // the kinds' rows: templates, periods, names

  FireController();

  void OnEnable() override;
  void HashState(StateHasher& h) const override;

  void Fire();
  void Stop();
  void NextWeapon();
  void PrevWeapon();
  void AdvanceSocket();

  // One shot (or the held beams) of each kind.
  void Vulcan() { SingleShot(WeaponKind::Vulcan); }
  void SoloGun() { SingleShot(WeaponKind::SoloGun); }
  void Sniper() { SingleShot(WeaponKind::Sniper); }
  void ShotGun() { SingleShot(WeaponKind::ShotGun); }
  void Seeker() { SingleShot(WeaponKind::Seeker); }
  void RailGun() { SingleShot(WeaponKind::RailGun); }
  void PlasmaGun() { SingleShot(WeaponKind::PlasmaGun); }
  void PlasmaBeam() { Beams(WeaponKind::PlasmaBeam); }
  void PlasmaBeamHeavy() { Beams(WeaponKind::PlasmaBeamHeavy); }
  void LightningGun() { Beams(WeaponKind::LightningGun); }
  void FlameRed() { Beams(WeaponKind::FlameRed); }
  void LaserImpulse() { SingleShot(WeaponKind::LaserImpulse); }

 protected:
  enum class Shooter { Player, Enemy, Garage };
  virtual Shooter Variant() const = 0;
  // The kind's row, or nullptr without a table.
  const WeaponRow* Row(WeaponKind k) const;
  // Called after the selection changed (the player's gun shows the new name).
  virtual void WeaponChanged() {}

 private:
  void Shoot(WeaponKind k);
  void SingleShot(WeaponKind k);
  void Beams(WeaponKind k);
  void Casing();
  double Period(WeaponKind k) const;
  GameObject* Take(const std::string& tmpl, const Vec3& pos, const Quat& rot, Transform* parent,
                   WeaponKind k, bool as_shot);
};

// The player's gun in the race. Right and Left Arrow cycle the kinds; the projectiles of every
// shooter place their hit effects through this one's hit routines.
class PlayerFireController : public FireController {
 public:
  static Handle<PlayerFireController> instance;  // set by the player bike's creator

  void Update() override;

  void VulcanImpact(const Vec3& pos) { Impact(WeaponKind::Vulcan, pos); }
  void SoloGunImpact(const Vec3& pos) { Impact(WeaponKind::SoloGun, pos); }
  void SeekerImpact(const Vec3& pos) { Impact(WeaponKind::Seeker, pos); }
  void PlasmaGunImpact(const Vec3& pos) { Impact(WeaponKind::PlasmaGun, pos); }
  void LaserImpulseImpact(const Vec3& pos) { Impact(WeaponKind::LaserImpulse, pos); }
  // The kind's hit effect and hit sound at `pos`; nothing for kinds without an effect.
  void Impact(WeaponKind k, const Vec3& pos);

 protected:
  Shooter Variant() const override { return Shooter::Player; }
  void WeaponChanged() override;
};

// An enemy bike's or the helicopter's gun; it refuses to fire at a crashed player.
class AIFireController : public FireController {
 protected:
  Shooter Variant() const override { return Shooter::Enemy; }
};

// The garage preview's gun: its shots keep their templates' own masks.
class UpgradeFireController : public FireController {
 protected:
  Shooter Variant() const override { return Shooter::Garage; }
};

}  // namespace ts
