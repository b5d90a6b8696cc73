// SPDX-License-Identifier: MIT
#include "enemies/enemyshared.h"

#include "hud/uicontrol.h"
#include "platform/physics.h"
#include "weapons/firecontroller.h"

namespace ts {

// Steps that act on state the caller owns: BurstStep switches a gun on and off by one clock, and
// TakeHit lowers health and passes a player's kill to CreditKill.
void BurstStep(bool& isFiring, float& TimeToSpawn, float FireTime, float waitTimeToFire,
               bool in_window, AIFireController& gun, float dt) {
  if (isFiring) {
    if (TimeToSpawn >= FireTime) {
      isFiring = false;
      gun.Stop();
      TimeToSpawn = 0;
    }
  } else if (TimeToSpawn >= waitTimeToFire && in_window) {
    isFiring = true;
    gun.Fire();
    TimeToSpawn = 0;
  }
  TimeToSpawn += dt;
}

void Halt(Rigidbody& body) {
  body.SetVelocity(Vec3::Zero());
  body.SetAngularVelocity(Vec3::Zero());
}

void CreditKill(bool basic) {
  UIcontrol* ui = UIcontrol::Obj.Get();
  if (!ui) return;
  ++(basic ? ui->TotalBasicEnemiesKilled : ui->TotalMainEnemiesKilled);
  ui->SetKilledCount();
}

bool TakeHit(float& PlayerHealth, float loss, bool IsCrashed, bool IsFromPlayerBullet, bool basic) {
  if (PlayerHealth > 0) PlayerHealth -= loss;
  // The caller must set IsCrashed once this returns true; further hits then return false here, so
  // a kill is credited once.
  if (PlayerHealth > 0 || IsCrashed) return false;
  if (IsFromPlayerBullet) CreditKill(basic);
  return true;
}

}  // namespace ts
