// SPDX-License-Identifier: MIT
#include "race/hands.h"

#include <algorithm>

#include "platform/time.h"
#include "race/gamecontrol.h"

namespace ts {

// Turns the shared steering input into a smoothed handlebar angle and has the animator place the
// rider's hands on the grips. Start records the rest poses of the bar and grips, LateUpdate
// rebuilds each pose from them, and OnAnimatorIK passes the grips' world poses on as hand goals.
// Start must run before the bar and grips are moved, or the rest poses would be wrong.
void hands::Start() {
  anim = gameObject().GetComponent<Animator>();
  if (GameObject* t = rightIkTarget.Get()) {
    rightHandDefaulRot = t->transform().localRotation();
    rightHandDefaultPos = t->transform().localPosition();
  }
  if (GameObject* t = leftIkTarget.Get()) {
    leftHandDefaulRot = t->transform().localRotation();
    leftHandDefaultPos = t->transform().localPosition();
  }
  if (GameObject* s = Steeringobj.Get()) rot = s->transform().localRotation();
}

void hands::LateUpdate() {
  const double dt = Time::deltaTime();
  // Full input aims for 30 degrees, and anything within 0.05 of the middle counts as letting go.
  // At 60 frames a second steering closes about 42% of the gap per frame, letting go about 3%.
  const float input = Gamecontrol::Steerinput;
  // Letting go brings the bar back far slower than steering turns it.
  if (std::abs(input) > 0.05f)
    steerangle = static_cast<float>(LerpScalar(steerangle, 30.0 * input, 25 * dt));
  else
    steerangle = static_cast<float>(LerpScalar(steerangle, 0, 2 * dt));
  steerangle = std::clamp(steerangle, -340.0f, 340.0f);
  if (GameObject* s = Steeringobj.Get())
    s->transform().SetLocalRotation(rot * Quat::Euler(0, steerangle, 0));

  // Past 40 degrees of lock a grip twists in the hand; the bike never steers that far.
  Animator* a = anim.Get();
  // Zero until the bar passes -40 degrees: an angle of -70 gives a twist of 30, which tilts the
  // grip by -30 and 15 degrees and shifts it by 0.039.
  rightHandAngle = std::clamp(-40.0f - steerangle, 0.0f, 60.0f);
  if (GameObject* t = rightIkTarget.Get()) {
    const double r = rightHandAngle;
    t->transform().SetLocalRotation(rightHandDefaulRot * Quat::Euler(-r, 0, 0.5 * r));
    t->transform().SetLocalPosition(rightHandDefaultPos - Vec3{0.0013 * r, 0, 0});
  }
  if (a) a->SetBool("rightOpen", false);
  // The mirror image for the left grip, starting past +40, so the two never twist together.
  leftHandAngle = std::clamp(steerangle - 40.0f, 0.0f, 60.0f);
  if (GameObject* t = leftIkTarget.Get()) {
    const double l = leftHandAngle;
    t->transform().SetLocalRotation(leftHandDefaulRot * Quat::Euler(-l, 0, -0.5 * l));
    t->transform().SetLocalPosition(leftHandDefaultPos + Vec3{0.0013 * l, 0, 0});
  }
  if (a) a->SetBool("leftOpen", false);
}

void hands::OnAnimatorIK() {
  Animator* a = anim.Get();
  if (!a) return;
  a->SetIKHintPositionWeight(AvatarIKHint::LeftElbow, ikWeightLeft1);
  a->SetIKHintPositionWeight(AvatarIKHint::RightElbow, ikWeightRight1);
  if (GameObject* h = hintLeft.Get())
    a->SetIKHintPosition(AvatarIKHint::LeftElbow, h->transform().position());
  if (GameObject* h = hintRight.Get())
    a->SetIKHintPosition(AvatarIKHint::RightElbow, h->transform().position());
  // Each hand shares one weight with its elbow, so lowering it loosens the whole arm.
  a->SetIKPositionWeight(AvatarIKGoal::LeftHand, ikWeightLeft1);
  a->SetIKRotationWeight(AvatarIKGoal::LeftHand, ikWeightLeft1);
  a->SetIKPositionWeight(AvatarIKGoal::RightHand, ikWeightRight1);
  a->SetIKRotationWeight(AvatarIKGoal::RightHand, ikWeightRight1);
  if (GameObject* t = leftIkTarget.Get()) {
    a->SetIKPosition(AvatarIKGoal::LeftHand, t->transform().position());
    a->SetIKRotation(AvatarIKGoal::LeftHand, t->transform().rotation());
  }
  if (GameObject* t = rightIkTarget.Get()) {
    a->SetIKPosition(AvatarIKGoal::RightHand, t->transform().position());
    a->SetIKRotation(AvatarIKGoal::RightHand, t->transform().rotation());
  }
}

}  // namespace ts
