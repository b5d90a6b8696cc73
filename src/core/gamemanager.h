// SPDX-License-Identifier: MIT
// The race scene's registry of shared effects and lists: blast effects lent in turn to every
// crashing vehicle, the target layer masks, the live-enemy list and the aim marker.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

class GameManager : public Component {
 public:
  Handle<GameObject> Blasteffect;                  // secondary explosion, moved to each crash
  std::vector<Handle<GameObject>> CarBlastEffect;  // lent round-robin
  int CarBlastIndex = -1;                          // last one lent; the first crash takes 0
  std::uint32_t PlayerLayerMask = 0;               // layers enemy shots can hit
  std::uint32_t AILayerMask = 0;                   // layers the player's shots can hit
  std::vector<Handle<GameObject>> AIList;          // live enemies
  Handle<GameObject> TargetAimObj;
  std::vector<int> BasicEnemyBulletTypes;  // weapon kinds basic enemies draw from

  static Handle<GameManager> Instance;

  void Awake() override;
  // Advances CarBlastIndex, wrapping at the array's length, and returns it (-1 when empty).
  int NextBlastIndex();

  // A crash borrows the next blast effect: it hangs under `holder` (so it rides with the wreck),
  // stands at `at` and plays from its start. Returns the index lent, -1 when there is none. With
  // more crashes at once than effects, the newest crash takes over the oldest one's.
  int LendBlastEffect(Transform& holder, const Vec3& at);
  // Gives back effect `index` at the end of a crash: un-parented and hidden, but only while
  // `holder` still holds it, so a crash ending never puts out a newer crash's blast.
  void ReturnBlastEffect(int index, const Transform& holder);
  // Gives back every blast effect hanging anywhere under `holder`, before it is freed.
  void ReturnBlastEffectsHeldBy(const Transform& holder);
  // Moves the secondary explosion to `at` and plays it from its start.
  void RestartBlasteffect(const Vec3& at);
  // Takes a crashing enemy off the live list, so turrets, the autopilot and the cap no longer
  // count it.
  void RemoveFromAIList(const GameObject& enemy);
};

}  // namespace ts
