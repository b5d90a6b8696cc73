// SPDX-License-Identifier: MIT
// A booster pickup: becomes a nitro booster or a magnet each time it is placed, then runs ahead
// along the road until the bike takes it or leaves it behind.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace ts {

class Checkbooster : public Component {
 public:
  Handle<Rigidbody> _Currentboosterrigidbody;
  bool Movenow = false;
  Handle<GameObject> Boosterobj, Magnetobj;
  Handle<GameObject> Playerobj;
  Vec3 currentpos, Playerpos;

  Checkbooster();
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  void CheckPlayerDistance();
};

}  // namespace ts
