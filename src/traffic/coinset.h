// SPDX-License-Identifier: MIT
// A coin row: shows a random number of its coins each time it is placed, and gives its coins up
// to the magnet once it has been seen well ahead of the player.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace ts {

class Coinpool;
class Coinspin;
class Gamecontrol;

class Coinset : public Component {
 public:
  std::vector<Handle<GameObject>> Allcoins;  // each tagged "Coin", with a trigger collider
  float Scalefactor = 1;
  std::vector<Handle<Coinspin>> Allanimators;  // parallel to Allcoins
  Handle<GameObject> Playerobj;
  Handle<Rigidbody> _Coinsetrigidbody;
  bool Movenow = false;  // seen more than 100 ahead: the magnet may take its coins
  Handle<Gamecontrol> _gamecontrolref;
  Handle<Coinpool> _Coinpoolref;
  Vec3 pos, currentpos, Playerpos;

  Coinset();
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;

  void Resetelements();
  void CheckPlayerDistance();
  void Disableanimators();
};

}  // namespace ts
