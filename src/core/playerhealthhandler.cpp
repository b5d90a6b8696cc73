#include "core/playerhealthhandler.h"

namespace ts {

void PlayerHealthHandler::SetHealthBar(int HealthValue) {
  if (!PlayerHealthBar) return;
  Transform& t = PlayerHealthBar->transform();
  Vec3 s = t.localScale();
  t.SetLocalScale({HealthValue / 100.0, s.y, s.z});
}

}  // namespace ts
