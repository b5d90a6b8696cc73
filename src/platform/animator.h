// A small procedural animator: triggers and bools by name, and short clips that offset a target
// transform's local position and rotation for a while (a camera shake, a drift lean). Clips play
// on game time, so pause stops them.
#pragma once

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

class Animator : public Component {
 public:
  Handle<GameObject> target;  // the object moved by the clips; this object when unset
  std::vector<AnimatorClip> clips;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // True when the trigger was set and no clip has consumed it yet (clipless triggers stay set
  // until reset, as a state machine waiting for it would).
  bool GetTrigger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Drops every clip in progress (putting the target back) and every pending trigger.
  void Rebind();
  // Clip playing now, or empty.
  const std::string& playing() const { return playing_; }
  int triggerCount(std::string_view name) const;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  Transform* Target() const;
  void Restore();

  std::map<std::string, bool, std::less<>> triggers_, bools_;
  std::map<std::string, int, std::less<>> counts_;
  std::string playing_;
  const AnimatorClip* clip_ = nullptr;
  double elapsed_ = 0;
  Vec3 base_pos_;
  Quat base_rot_;
};

}  // namespace ts
