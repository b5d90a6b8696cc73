// SPDX-License-Identifier: MIT
#include "core/freeobject.h"

#include "core/gamemanager.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "weapons/shotpool.h"

namespace ts {

void FreeObject(GameObject& o) {
  // Sound first: its own engine and siren, and any pooled loop it holds, fall silent with it.
  for (AudioSource* s : o.GetComponentsInChildren<AudioSource>(true)) s->Stop();
  if (ShotPool* pool = ShotPool::instance.Get()) pool->ReturnHeld(o);
  if (GameManager* gm = GameManager::Instance.Get()) gm->ReturnBlastEffectsHeldBy(o.transform());
  Destroy(&o);
}

}  // namespace ts
