// SPDX-License-Identifier: MIT
// The one way an object leaves the race for good (a wrecked or retired enemy, a vehicle put to
// sleep, the bike): what it holds of the race's pools goes back before it is destroyed, so no
// pooled copy dies with a borrower.
#pragma once

namespace ts {

class GameObject;

// Stops the sounds `o` plays, hands back every pooled copy under it (the shot pool's muzzle
// flashes, held beams and their loop-sound sources; a blast effect the registry lent it) and
// destroys it.
void FreeObject(GameObject& o);

}  // namespace ts
