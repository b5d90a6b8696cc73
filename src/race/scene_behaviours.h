// SPDX-License-Identifier: MIT
// Small components scene objects carry to animate or tidy themselves.
#pragma once

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/tween.h"

namespace ts {

// Spins about its own z axis (mb_ZAxis) or y axis at RoteationSpeed degrees per second.
class RotateObject : public Component {
 public:
  float RoteationSpeed = 0;
  bool mb_ZAxis = false;
  void Update() override;
};

// Spins about its own y axis at 50 degrees per second; counterwise -1 turns the other way.
class RotateScript : public Component {
 public:
  int counterwise = 1;
  void Update() override;
};

// Pulses an interface element between (_xx, _yy) and (_xxTo, _yyTo).
class ScaleObj : public Component {
 public:
  ScaleObj();
  float _xx = 1.1f, _yy = 1.1f;
  float _xxTo = 1, _yyTo = 1;
  float _time = 0.5f;
  float _delay = 0;
  Ease _easetype = Ease::Linear;
  Loop _looptype = Loop::PingPong;
  void Start() override;
  void StartAnim();
};

// Hides its object Timedelay seconds after each time it is shown.
class Disableit : public Component {
 public:
  Disableit();
  float Timedelay = 2;
  void OnEnable() override;
  void Disableitnow();
};

// A barrel met by a bike or a vehicle: it falls from then on, and an explosion force of 500 x its
// mass (radius 50) from 3 below and 3 outward of the first contact point (towards the road's
// nearer edge) throws it off the road.
void BlowBarrel(Rigidbody& barrel, const Collision& c);

// On a barricade's board: an enemy rider that hits it starts disableCollider, which switches the
// board's box collider off for 0.5 s so the rider passes through.
class ExplodeObstacleHandler : public Component {
 public:
  Routine disableCollider();
};

}  // namespace ts
