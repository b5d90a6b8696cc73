// SPDX-License-Identifier: MIT
// The ten flying coins the magnet launches towards the bike.
#pragma once

#include <array>

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class Coinpool : public Component {
 public:
  static Handle<Coinpool> Obj;
  Handle<GameObject> Playerobj;
  Handle<GameObject> Coinprefab;  // unused: the flying coins come from "Coinobj"
  std::array<Handle<GameObject>, 10> Allcoins;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void Enablecoinnow(float pos_x, float pos_y, float pos_z);
};

}  // namespace ts
