// SPDX-License-Identifier: MIT
// What the enemy rider and the helicopter share: their burst timer, the hit step and the kill
// credit.
#pragma once

namespace ts {

class AIFireController;
class Rigidbody;

// A stopped race holds an enemy's body where it is: its steps are skipped then, and the velocity
// they last set would carry it on down the road (past the checkpoint of a race already over).
void Halt(Rigidbody& body);

// One step of the burst timer: a running burst ends once it has lasted FireTime; a new one
// starts once waitTimeToFire has passed and the shooter is in its window. TimeToSpawn then grows
// by dt. Seconds throughout.
void BurstStep(bool& isFiring, float& TimeToSpawn, float FireTime, float waitTimeToFire,
               bool in_window, AIFireController& gun, float dt);

// A kill by the player's shot: the race interface's basic or main kill count and its mission
// check.
void CreditKill(bool basic);

// One hit on an enemy: `loss` comes off `PlayerHealth` while any is left. The hit that brings a
// living enemy to 0 or below credits the kill when it was the player's shot and returns true:
// the caller then runs its own crash.
bool TakeHit(float& PlayerHealth, float loss, bool IsCrashed, bool IsFromPlayerBullet, bool basic);

}  // namespace ts
