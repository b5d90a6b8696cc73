// SPDX-License-Identifier: MIT
#include "content/rider_arms.h"

#include "content/build_util.h"
#include "platform/animator.h"
#include "race/hands.h"

namespace ts::content {

namespace {

// The wrist sits this far behind and above the grip's centre, so the closed fingers wrap it.
constexpr Vec3 kWristFromGrip{0, 0.035, -0.085};

// The joints of one arm as BuildArm chains them, each the parent of the next. The first three go
// to the animator's rig, the fingers to a pose of their own.
struct Arm {
  GameObject* upper;
  GameObject* lower;
  GameObject* hand;
  GameObject* fingers;
};

// One arm hanging from `shoulder` towards `wrist`, bent towards `hint`. Each bone points its
// +z at the next joint; the glove's fingers curl about the knuckles' x axis.
Arm BuildArm(const char* side, Transform* root, const Vec3& shoulder, const Vec3& hint,
             const Vec3& wrist, double upper_len, double fore_len, const MaterialPtr& sleeve,
             const MaterialPtr& glove) {
  const std::string s(side);
  Arm a{};
  a.upper = Holder((s + "UpperArm").c_str(), root, shoulder);
  // A resting elbow between shoulder and hint, at the upper arm's length.
  const Vec3 elbow = shoulder + (hint - shoulder).Normalized() * upper_len;
  // `shoulder`, `hint` and `wrist` must share root's space for these differences to hold. With the
  // default layout the right shoulder (0.2, 1.5, 0.3) and hint (0.5, 1.2, 0.5) put the elbow near
  // (0.49, 1.21, 0.49).
  a.upper->transform().SetRotation(Quat::LookRotation(elbow - shoulder));
  // The quarter turn about x lays the capsule along the bone's z. Centred on the bone and given
  // 0.05 more than its length, it overlaps the joints at both ends.
  Part("Sleeve", &a.upper->transform(), Mesh::Capsule(0.055, upper_len + 0.05), sleeve,
       {0, 0, upper_len / 2}, {90, 0, 0});
  a.lower = Holder((s + "Forearm").c_str(), &a.upper->transform(), {0, 0, upper_len});
  a.lower->transform().SetRotation(Quat::LookRotation(wrist - elbow));
  Part("Sleeve", &a.lower->transform(), Mesh::Capsule(0.048, fore_len + 0.04), sleeve,
       {0, 0, fore_len / 2}, {90, 0, 0});
  // Placed by the forearm's length, not at `wrist`: the resting arm only points there. By default
  // the elbow is about 0.63 from the wrist and the forearm 0.42, so the IK has to close the gap.
  a.hand = Holder((s + "Hand").c_str(), &a.lower->transform(), {0, 0, fore_len});
  Part("Cuff", &a.hand->transform(), Mesh::Cylinder(0.5, 1, 12), glove, {0, 0, -0.015}, {90, 0, 0},
       {0.09, 0.04, 0.08});
  Part("Palm", &a.hand->transform(), Mesh::Box(), glove, {0, 0, 0.045}, {}, {0.085, 0.035, 0.09});
  // The thumb lies on the inner side, +x for the left hand and -x for the right. The test is on
  // the exact text "Left", so the caller's side names matter here.
  Part("Thumb", &a.hand->transform(), Mesh::Capsule(0.014, 0.06), glove,
       {s == "Left" ? 0.045 : -0.045, -0.02, 0.07}, {70, 0, 0});
  // The pivot sits on the palm's front edge (0.045 + 0.09 / 2 = 0.09), so curling the fingers
  // hinges them there.
  a.fingers = Holder("Fingers", &a.hand->transform(), {0, 0, 0.09});
  Part("Knuckles", &a.fingers->transform(), Mesh::Box(), glove, {0, -0.005, 0.03}, {},
       {0.085, 0.03, 0.06});
  Part("Tips", &a.fingers->transform(), Mesh::Box(), glove, {0, -0.035, 0.06}, {},
       {0.08, 0.05, 0.025});
  return a;
}

}  // namespace

GameObject* BuildRiderArms(Transform* bike, const MaterialPtr& sleeve, const MaterialPtr& glove,
                           const MaterialPtr& bar, const RiderArmsLayout& layout) {
  GameObject* rider = Holder("Hands", bike);
  Transform* rt = &rider->transform();
  auto* h = rider->AddComponent<hands>();
  auto* anim = rider->AddComponent<Animator>();

  // Grips and IK targets hang from this object, so turning it carries the targets along, while the
  // elbow hints hang from the rider and stay put.
  GameObject* steer = Holder("Handlebar", rt, layout.handlebar);
  h->Steeringobj = steer;
  // With the default half span of 0.25 the bar is 0.66 long and ends at 0.33, just past the grips'
  // outer ends at 0.315.
  Part("Bar", &steer->transform(), Mesh::Capsule(0.018, 2 * layout.gripHalfSpan + 0.16), bar, {},
       {0, 0, 90});
  Part("Stem", &steer->transform(), Mesh::Box(), bar, {0, -0.08, 0.02}, {}, {0.06, 0.16, 0.06});
  Part("Clocks", &steer->transform(), Mesh::Box(), bar, {0, 0.03, 0.1}, {-30, 0, 0},
       {0.15, 0.06, 0.03});

  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    const double m = left ? -1 : 1;
    const char* name = left ? "Left" : "Right";
    GameObject* grip =
        Part(left ? "LeftGrip" : "RightGrip", &steer->transform(), Mesh::Capsule(0.024, 0.13),
             glove, {m * layout.gripHalfSpan, 0, 0}, {0, 0, 90});
    (void)grip;
    GameObject* target = Holder(left ? "LeftIkTarget" : "RightIkTarget", &steer->transform(),
                                Vec3{m * layout.gripHalfSpan, 0, 0} + kWristFromGrip);
    GameObject* hint = Holder(left ? "LeftElbowHint" : "RightElbowHint", rt,
                              {m * layout.elbowHint.x, layout.elbowHint.y, layout.elbowHint.z});
    const Vec3 shoulder{m * layout.shoulder.x, layout.shoulder.y, layout.shoulder.z};
    // The same point as the IK target, but in the rider's space, which holds while the handlebar
    // is unturned as built. The default right wrist is (0.25, 1.655, 0.865), about 0.59 from the
    // shoulder and within the arm's reach of 0.87; a new layout must keep that margin.
    const Vec3 wrist = layout.handlebar + Vec3{m * layout.gripHalfSpan, 0, 0} + kWristFromGrip;
    const Arm arm = BuildArm(name, rt, shoulder, hint->transform().localPosition(), wrist,
                             layout.upperArm, layout.forearm, sleeve, glove);
    // Must stay a reference, or the joints would be set on a copy and never reach the animator.
    AnimatorArm& rig = left ? anim->leftArm : anim->rightArm;
    rig.upper = arm.upper;
    rig.lower = arm.lower;
    rig.hand = arm.hand;
    // Open: fingers straight out; closed: curled round the grip.
    anim->boolPoses.push_back(
        {left ? "leftOpen" : "rightOpen", arm.fingers, Quat::Identity(), Quat::Euler(95, 0, 0)});
    if (left) {
      h->leftIkTarget = target;
      h->hintLeft = hint;
    } else {
      h->rightIkTarget = target;
      h->hintRight = hint;
    }
  }
  // This hides the handlebar model too, since it hangs under the rider.
  rider->SetActive(false);
  return rider;
}

}  // namespace ts::content
