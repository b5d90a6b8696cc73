// SPDX-License-Identifier: MIT
// Creates the player's bike from the chosen template ("NewCars/NewCar" + bike number) where
// this object stands, and links it up as the race's player.
#pragma once

#include "platform/object.h"

namespace ts {

class Createplayer : public Component {
 public:
  void Awake() override;
};

}  // namespace ts
