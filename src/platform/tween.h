// SPDX-License-Identifier: MIT
// Tweens: move or scale an object over time with a named easing curve and loop type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace ts {

enum class Ease {
  Linear,
  Spring,
  EaseInQuad,
  EaseOutQuad,
  EaseInOutQuad,
  EaseInCubic,
  EaseOutCubic,
  EaseInOutCubic,
  EaseInQuart,
  EaseOutQuart,
  EaseInOutQuart,
  EaseInQuint,
  EaseOutQuint,
  EaseInOutQuint,
  EaseInSine,
  EaseOutSine,
  EaseInOutSine,
  EaseInExpo,
  EaseOutExpo,
  EaseInOutExpo,
  EaseInCirc,
  EaseOutCirc,
  EaseInOutCirc,
  EaseInBounce,
  EaseOutBounce,
  EaseInOutBounce,
  EaseInBack,
  EaseOutBack,
  EaseInOutBack,
  EaseInElastic,
  EaseOutElastic,
  EaseInOutElastic,
};
enum class Loop { Once, Loop, PingPong };

// Curve value at t in [0, 1]; 0 at 0 and 1 at 1 (spring, back and elastic overshoot between).
double Evaluate(Ease ease, double t);
// Looks a curve up by its name ("linear", "spring", "easeInOutQuad", ...); false if unknown.
bool ParseEase(std::string_view name, Ease& out);
bool ParseLoop(std::string_view name, Loop& out);  // "none"/"once", "loop", "pingPong"

struct TweenOptions {
  double time = 1;   // seconds for one pass
  double delay = 0;  // seconds before the first pass
  Ease ease = Ease::Linear;
  Loop loop = Loop::Once;
  bool real_time = false;  // run on real time (goes on while paused)
  bool local = false;      // move in the parent's space instead of world space
};

// A named path of points in world space, placed in a scene ("Path" of the camera intro).
class TweenPath : public Component {
 public:
  std::string pathName;
  std::vector<Vec3> nodes;
};

namespace Tween {

void MoveTo(GameObject& obj, const Vec3& target, const TweenOptions& opt);
// Moves through the points of the active TweenPath named `path`, at even speed along it.
// An unknown path logs an error and does nothing.
void MoveAlongPath(GameObject& obj, std::string_view path, const TweenOptions& opt);
void MoveAlongPoints(GameObject& obj, std::vector<Vec3> points, const TweenOptions& opt);
void ScaleTo(GameObject& obj, const Vec3& target, const TweenOptions& opt);
// Sets the scale to `from` and tweens back to the scale the object has now.
void ScaleFrom(GameObject& obj, const Vec3& from, const TweenOptions& opt);
void Stop(GameObject& obj);
int Count(const GameObject& obj);

}  // namespace Tween
}  // namespace ts
