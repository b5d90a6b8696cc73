// SPDX-License-Identifier: MIT
// A small procedural animator: triggers and bools by name, short clips that offset a target
// transform's local position and rotation for a while (a camera shake, a drift lean), poses
// that follow a bool (a glove open or closed), and inverse kinematics for two arms: hand goals
// and elbow hints, solved each frame after every object's after-frame step. Clips play on game
// time, so pause stops them.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

// One clip, started by the trigger of its name. The offset is a decaying wobble:
// amplitude x sin(2 pi frequency t) x (1 - t / seconds), added to the pose the target had
// when the clip started and removed again when it ends.
struct AnimatorClip {
  std::string trigger;
  double seconds = 0.4;
  double frequency = 12;  // wobbles per second; 0: a single rise and fall
  Vec3 position;          // amplitude of the position offset, local units
  Vec3 euler;             // amplitude of the rotation offset, degrees
};

// A pose that follows a bool: while the bool is set the target takes `whenSet` as its local
// rotation, otherwise `whenClear` (a finger curled or straight).
struct AnimatorBoolPose {
  std::string flag;
  Handle<GameObject> target;
  Quat whenSet;
  Quat whenClear;
};

enum class AvatarIKGoal { LeftHand = 0, RightHand = 1 };
enum class AvatarIKHint { LeftElbow = 0, RightElbow = 1 };

// The three bones of one arm: the upper arm turns at the shoulder (its object's origin), the
// forearm at the elbow, the hand at the wrist. Their local rotations when the animator first
// solves (or after Rebind) are the animated pose that weight 0 leaves alone.
struct AnimatorArm {
  Handle<GameObject> upper, lower, hand;
};

// Receives the animator's IK callback, once per animated frame before the arms are solved.
// A component on the animator's object implements it to set goals and hints.
class AnimatorIKReceiver {
 public:
  virtual void OnAnimatorIK() = 0;

 protected:
  ~AnimatorIKReceiver() = default;
};

class Animator : public Component {
 public:
  Handle<GameObject> target;  // the object moved by the clips; this object when unset
  std::vector<AnimatorClip> clips;
  std::vector<AnimatorBoolPose> boolPoses;
  AnimatorArm leftArm, rightArm;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // True when the trigger was set and no clip has consumed it yet (clipless triggers stay set
  // until reset, as a state machine waiting for it would).
  bool GetTrigger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Drops every clip in progress (putting the target back) and every pending trigger, and takes
  // the arms' present pose as their animated pose.
  void Rebind();
  // Clip playing now, or empty.
  const std::string& playing() const { return playing_; }
  int triggerCount(std::string_view name) const;

  // IK goals and hints, world space; weights 0..1 (outside values are clamped, a non-finite
  // one counts as 0). They hold until set again.
  void SetIKPosition(AvatarIKGoal goal, const Vec3& world);
  void SetIKRotation(AvatarIKGoal goal, const Quat& world);
  void SetIKPositionWeight(AvatarIKGoal goal, double weight);
  void SetIKRotationWeight(AvatarIKGoal goal, double weight);
  void SetIKHintPosition(AvatarIKHint hint, const Vec3& world);
  void SetIKHintPositionWeight(AvatarIKHint hint, double weight);
  Vec3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
  double GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].pos_weight; }

  // The IK pass: the arms go back to their animated pose, the bool poses follow their bools,
  // the receivers on this object set their goals, then each arm with bones is solved. The
  // engine runs it every frame after the after-frame steps, for every active animator with arms.
  void SolveIK();
  bool hasArms() const;

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Goal {
    Vec3 position;
    Quat rotation;
    double pos_weight = 0, rot_weight = 0;
    Vec3 hint;
    double hint_weight = 0;
  };
  struct BoundArm {
    bool bound = false;
    Quat upper, lower, hand;  // local rotations of the animated pose
  };
  static int Index(AvatarIKGoal g) { return static_cast<int>(g); }
  static int Index(AvatarIKHint h) { return static_cast<int>(h); }
  Transform* Target() const;
  void Restore();
  void SolveArm(const AnimatorArm& arm, BoundArm& bound, const Goal& goal);

  std::map<std::string, bool, std::less<>> triggers_, bools_;
  std::map<std::string, int, std::less<>> counts_;
  std::string playing_;
  const AnimatorClip* clip_ = nullptr;
  double elapsed_ = 0;
  Vec3 base_pos_;
  Quat base_rot_;
  std::array<Goal, 2> goals_{};
  std::array<BoundArm, 2> bound_{};
};

}  // namespace ts
