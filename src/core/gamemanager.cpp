// SPDX-License-Identifier: MIT
#include "core/gamemanager.h"

namespace ts {

// Keeps a small set of blast effects in circulation: a crash is lent the next one in turn by
// hanging it under the wreck, and gets rid of it by index or by a sweep of all that hangs under an
// object. The transform's parent is the only record of who holds an effect.
Handle<GameManager> GameManager::Instance;

void GameManager::Awake() {
  Instance = this;
  CarBlastIndex = -1;
  AIList.clear();
}

int GameManager::NextBlastIndex() {
  if (CarBlastEffect.empty()) return -1;
  ++CarBlastIndex;
  // With three effects the index runs 0, 1, 2, 0.
  if (CarBlastIndex >= static_cast<int>(CarBlastEffect.size())) CarBlastIndex = 0;
  return CarBlastIndex;
}

namespace {
// Hiding and showing again is what starts an effect over.
void Restart(GameObject& fx) {
  fx.SetActive(false);
  fx.SetActive(true);
}
}  // namespace

int GameManager::LendBlastEffect(Transform& holder, const Vec3& at) {
  const int i = NextBlastIndex();
  if (i < 0) return -1;
  if (GameObject* fx = CarBlastEffect[static_cast<std::size_t>(i)].Get()) {
    // Re-parenting takes the effect from any earlier holder, whose own return then fails the
    // parent test in ReturnBlastEffect.
    fx->transform().SetParent(&holder, true);
    fx->transform().SetPosition(at);
    Restart(*fx);
  }
  return i;
}

void GameManager::ReturnBlastEffect(int index, const Transform& holder) {
  if (index < 0 || index >= static_cast<int>(CarBlastEffect.size())) return;
  GameObject* fx = CarBlastEffect[static_cast<std::size_t>(index)].Get();
  if (!fx || fx->transform().parent() != &holder) return;
  fx->transform().SetParent(nullptr, true);
  fx->SetActive(false);
}

void GameManager::ReturnBlastEffectsHeldBy(const Transform& holder) {
  // IsChildOf looks through the whole hierarchy, where ReturnBlastEffect accepts a direct parent
  // only.
  for (Handle<GameObject>& h : CarBlastEffect)
    if (GameObject* fx = h.Get(); fx && fx->transform().IsChildOf(holder)) {
      fx->transform().SetParent(nullptr, true);
      fx->SetActive(false);
    }
}

void GameManager::RestartBlasteffect(const Vec3& at) {
  if (GameObject* fx = Blasteffect.Get()) {
    fx->transform().SetPosition(at);
    Restart(*fx);
  }
}

void GameManager::RemoveFromAIList(const GameObject& enemy) {
  std::erase_if(AIList, [&enemy](const Handle<GameObject>& h) { return h.Get() == &enemy; });
}

}  // namespace ts
