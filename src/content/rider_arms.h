// SPDX-License-Identifier: MIT
// The rider's arms and gloved hands for the first-person view: a handlebar model with its grip
// targets, two arms of upper arm, forearm and glove for the animator's IK, elbow hints, and the
// `hands` component that keeps the gloves on the grips.
#pragma once

#include "platform/render.h"

namespace ts {
class GameObject;
class Transform;
}  // namespace ts

namespace ts::content {

// Where the arms sit on the bike (bike-local, world units).
struct RiderArmsLayout {
  Vec3 handlebar{0, 1.62, 0.95};  // centre of the bar
  double gripHalfSpan = 0.25;     // grip centres either side of it
  Vec3 shoulder{0.2, 1.5, 0.3};   // the right shoulder; the left one mirrors it
  Vec3 elbowHint{0.5, 1.2, 0.5};  // the right elbow hint; the left one mirrors it
  double upperArm = 0.45;         // shoulder to elbow
  double forearm = 0.42;          // elbow to wrist
};

// Builds the arms under `bike`, hidden (the first-person view shows them). Returns the
// animated rider model, which carries the Animator and `hands`.
GameObject* BuildRiderArms(Transform* bike, const MaterialPtr& sleeve, const MaterialPtr& glove,
                           const MaterialPtr& bar, const RiderArmsLayout& layout = {});

}  // namespace ts::content
