// SPDX-License-Identifier: MIT
// The rider's arms in the first-person view: turns the handlebar model with the steering and
// keeps both gloved hands closed on their grips through the animator's inverse kinematics. It
// sits on the animated rider model (the bike's Handsobj), so it runs only while that is shown.
#pragma once

#include "platform/animator.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

class hands : public Component, public AnimatorIKReceiver {
 public:
  // Scene settings, set by the builder --------------------------------------------------
  Handle<GameObject> leftIkTarget, rightIkTarget;  // grips, children of the handlebar model
  Handle<GameObject> hintLeft, hintRight;          // elbow hint points
  Handle<GameObject> Steeringobj;                  // the handlebar model
  float ikWeightLeft1 = 1, ikWeightRight1 = 1;     // IK weights of each hand and elbow, 0..1

  // Run-time state ----------------------------------------------------------------------
  Handle<Animator> anim;
  float steerangle = 0;                          // smoothed handlebar angle, degrees, within +-340
  float rightHandAngle = 0, leftHandAngle = 0;   // extra twist of each grip, 0..60 degrees
  Quat rightHandDefaulRot, leftHandDefaulRot;    // grips' local rotations at start
  Vec3 rightHandDefaultPos, leftHandDefaultPos;  // grips' local positions at start
  Quat rot;                                      // the handlebar's local rotation at start

  void Start() override;
  void LateUpdate() override;
  void OnAnimatorIK() override;
};

}  // namespace ts
