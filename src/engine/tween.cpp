// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/tween_runner.h"
#include "platform/log.h"

namespace ts {

// Moves and scales game objects over time along an easing curve. The functions in the Tween
// namespace fill an Active record with start value, end value and options, and hand it to the
// engine's TweenRunner. On each call, TweenRunner::Update ages the records, turns elapsed time
// into a phase from 0 to 1, bends it with Evaluate and lets Apply write the result to the target's
// transform. Evaluate clamps its input but not its output: the Back, Elastic and Spring curves
// leave 0..1 on purpose. ParseEase and ParseLoop turn option names into the enum values used here.
double Evaluate(Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto bounce_out = [](double x) {
    // n is d squared, so the first arc reaches exactly 1 at x = 1/d. The later arcs dip to 0.75,
    // 0.9375 and 0.984375 at their centres and climb back to 1 at their edges, which keeps the
    // curve continuous across the branches.
    const double n = 7.5625, d = 2.75;
    if (x < 1 / d) return n * x * x;
    if (x < 2 / d) {
      x -= 1.5 / d;
      return n * x * x + 0.75;
    }
    if (x < 2.5 / d) {
      x -= 2.25 / d;
      return n * x * x + 0.9375;
    }
    x -= 2.625 / d;
    return n * x * x + 0.984375;
  };
  // c3 is c1 + 1 so that EaseInBack ends at c3 - c1 = 1. At t = 0.5 it gives about -0.088, the
  // pull backwards before the move.
  const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1;
  const double e = 2 * kPi / 3, e2 = 2 * kPi / 4.5;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::Spring:
      // Overshoots and settles, ending exactly at 1.
      return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1 - t, 2.2) + t) *
             (1 + 1.2 * (1 - t));
    case Ease::EaseInQuad:
      return t * t;
    case Ease::EaseOutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::EaseInOutQuad:
      // The InOut curves join two mirrored halves at 0.5: here t = 0.25 gives 0.125 and t = 0.75
      // gives 0.875.
      return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::EaseInCubic:
      return t * t * t;
    case Ease::EaseOutCubic:
      return 1 - std::pow(1 - t, 3);
    case Ease::EaseInOutCubic:
      return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    case Ease::EaseInQuart:
      return std::pow(t, 4);
    case Ease::EaseOutQuart:
      return 1 - std::pow(1 - t, 4);
    case Ease::EaseInOutQuart:
      return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2;
    case Ease::EaseInQuint:
      return std::pow(t, 5);
    case Ease::EaseOutQuint:
      return 1 - std::pow(1 - t, 5);
    case Ease::EaseInOutQuint:
      return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2;
    case Ease::EaseInSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::EaseOutSine:
      return std::sin(t * kPi / 2);
    case Ease::EaseInOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::EaseInExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to keep
      // the value from starting with a small jump.
      return t == 0 ? 0 : std::pow(2, 10 * t - 10);
    case Ease::EaseOutExpo:
      return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case Ease::EaseInOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case Ease::EaseInCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::EaseOutCirc:
      return std::sqrt(1 - std::pow(t - 1, 2));
    case Ease::EaseInOutCirc:
      return t < 0.5 ? (1 - std::sqrt(1 - std::pow(2 * t, 2))) / 2
                     : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::EaseInBounce:
      return 1 - bounce_out(1 - t);
    case Ease::EaseOutBounce:
      return bounce_out(t);
    case Ease::EaseInOutBounce:
      // Each half runs a whole bounce at half height, the first one mirrored: t = 0.25 gives (1 -
      // 0.765625) / 2, about 0.117.
      return t < 0.5 ? (1 - bounce_out(1 - 2 * t)) / 2 : (1 + bounce_out(2 * t - 1)) / 2;
    case Ease::EaseInBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::EaseOutBack:
      return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    case Ease::EaseInOutBack:
      return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                     : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::EaseInElastic:
      // The ends are returned directly because the damped sine is not quite zero at t = 0.
      if (t == 0 || t == 1) return t;
      return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * e);
    case Ease::EaseOutElastic:
      if (t == 0 || t == 1) return t;
      return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * e) + 1;
    case Ease::EaseInOutElastic:
      if (t == 0 || t == 1) return t;
      return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * e2)) / 2
                     : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * e2)) / 2 + 1;
  }
  // A value matching no case behaves as Linear.
  return t;
}

namespace {
struct EaseName {
  const char* name;
  Ease ease;
};
// A new Ease needs an entry here to be found by name as well as a case in Evaluate. Names are
// compared exactly, including upper and lower case.
constexpr EaseName kEaseNames[] = {
    {"linear", Ease::Linear},
    {"spring", Ease::Spring},
    {"easeInQuad", Ease::EaseInQuad},
    {"easeOutQuad", Ease::EaseOutQuad},
    {"easeInOutQuad", Ease::EaseInOutQuad},
    {"easeInCubic", Ease::EaseInCubic},
    {"easeOutCubic", Ease::EaseOutCubic},
    {"easeInOutCubic", Ease::EaseInOutCubic},
    {"easeInQuart", Ease::EaseInQuart},
    {"easeOutQuart", Ease::EaseOutQuart},
    {"easeInOutQuart", Ease::EaseInOutQuart},
    {"easeInQuint", Ease::EaseInQuint},
    {"easeOutQuint", Ease::EaseOutQuint},
    {"easeInOutQuint", Ease::EaseInOutQuint},
    {"easeInSine", Ease::EaseInSine},
    {"easeOutSine", Ease::EaseOutSine},
    {"easeInOutSine", Ease::EaseInOutSine},
    {"easeInExpo", Ease::EaseInExpo},
    {"easeOutExpo", Ease::EaseOutExpo},
    {"easeInOutExpo", Ease::EaseInOutExpo},
    {"easeInCirc", Ease::EaseInCirc},
    {"easeOutCirc", Ease::EaseOutCirc},
    {"easeInOutCirc", Ease::EaseInOutCirc},
    {"easeInBounce", Ease::EaseInBounce},
    {"easeOutBounce", Ease::EaseOutBounce},
    {"easeInOutBounce", Ease::EaseInOutBounce},
    {"easeInBack", Ease::EaseInBack},
    {"easeOutBack", Ease::EaseOutBack},
    {"easeInOutBack", Ease::EaseInOutBack},
    {"easeInElastic", Ease::EaseInElastic},
    {"easeOutElastic", Ease::EaseOutElastic},
    {"easeInOutElastic", Ease::EaseInOutElastic},
};
}  // namespace

// On an unknown name `out` keeps its value, so a caller can load it with a default first.
// ParseLoop does the same.
bool ParseEase(std::string_view name, Ease& out) {
  for (const auto& e : kEaseNames)
    if (name == e.name) {
      out = e.ease;
      return true;
    }
  return false;
}

bool ParseLoop(std::string_view name, Loop& out) {
  if (name == "none" || name == "once")
    out = Loop::Once;
  else if (name == "loop")
    out = Loop::Loop;
  else if (name == "pingPong")
    out = Loop::PingPong;
  else
    return false;
  return true;
}

namespace engine {

void TweenRunner::Add(Active t) {
  // The negated test also catches NaN and negative times. Update divides by this value, so it has
  // to be above zero.
  if (!(t.opt.time > 0)) t.opt.time = 1e-6;  // a zero-length tween jumps to its end
  tweens_.push_back(std::move(t));
}

// Drops the records without applying an end value: the object stays where the last Update left it.
void TweenRunner::Stop(const GameObject& obj) {
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [&](const Active& t) { return t.target.Get() == &obj; }),
                tweens_.end());
}

// Tweens still waiting out their delay are counted too.
int TweenRunner::Count(const GameObject& obj) const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                        [&](const Active& t) { return t.target.Get() == &obj; }));
}

void TweenRunner::Apply(Active& t, double s) {
  GameObject* obj = t.target.Get();
  if (!obj) return;
  Transform& tr = obj->transform();
  switch (t.kind) {
    case Kind::Move: {
      // Unclamped, so curves that overshoot carry the object past the target and back.
      Vec3 p = LerpUnclamped(t.from, t.to, s);
      if (t.opt.local)
        tr.SetLocalPosition(p);
      else
        tr.SetPosition(p);
      break;
    }
    case Kind::Scale:
      tr.SetLocalScale(LerpUnclamped(t.from, t.to, s));
      break;
    case Kind::Path: {
      double total = t.lengths.back();
      // Unlike Move and Scale, a path has nothing beyond its ends, so overshoot is cut off there.
      double d = std::clamp(s, 0.0, 1.0) * total;
      // Finds the segment by distance, which keeps the speed even across segments of different
      // length. With lengths {0, 3, 7} and d = 5 it finds index 2, and f = (5 - 3) / 4 = 0.5,
      // halfway between points 1 and 2.
      auto it = std::lower_bound(t.lengths.begin(), t.lengths.end(), d);
      // At d = 0 the search returns index 0, which has no point before it; raising it to 1 keeps i
      // - 1 valid.
      std::size_t i = std::max<std::size_t>(1, static_cast<std::size_t>(it - t.lengths.begin()));
      i = std::min(i, t.points.size() - 1);
      double seg = t.lengths[i] - t.lengths[i - 1];
      // Coincident points give a zero-length segment; going straight to its end avoids dividing by
      // zero.
      double f = seg > 0 ? (d - t.lengths[i - 1]) / seg : 1.0;
      Vec3 p = LerpUnclamped(t.points[i - 1], t.points[i], f);
      if (t.opt.local)
        tr.SetLocalPosition(p);
      else
        tr.SetPosition(p);
      break;
    }
  }
}

void TweenRunner::Update(double game_dt, double real_dt) {
  // Index loop: applying a tween never adds one, but keep it robust to that anyway.
  for (std::size_t i = 0; i < tweens_.size();) {
    Active& t = tweens_[i];
    // After an erase the next record slides into slot i, so i stays put. `t` refers into the
    // vector and must not be used past an erase.
    if (!t.target.IsLive()) {
      tweens_.erase(tweens_.begin() + static_cast<long>(i));
      continue;
    }
    // Each tween picks its own clock, so one with real_time set advances by real_dt whatever
    // game_dt is.
    t.elapsed += t.opt.real_time ? real_dt : game_dt;
    double run = t.elapsed - t.opt.delay;
    // Nothing is written to the target while the delay runs.
    if (run < 0) {
      ++i;
      continue;
    }
    bool finished = false;
    double phase;
    if (t.opt.loop == Loop::Once) {
      // A late frame is capped: with time 2 and run 2.3 the phase is 1, so the end value is
      // applied before the record is erased.
      phase = std::min(run / t.opt.time, 1.0);
      finished = run >= t.opt.time;
    } else {
      // With time 2 and run 6.5 there are 3.25 passes: whole = 3, phase = 0.25. Loop uses 0.25,
      // while PingPong turns it into 0.75 because pass 3 is odd. These modes leave `finished`
      // false, so such a tween lasts until Stop or the end of its target.
      double passes = run / t.opt.time;
      double whole = std::floor(passes);
      phase = passes - whole;
      if (t.opt.loop == Loop::PingPong && static_cast<long long>(whole) % 2 == 1) phase = 1 - phase;
    }
    Apply(t, Evaluate(t.opt.ease, phase));
    if (finished)
      tweens_.erase(tweens_.begin() + static_cast<long>(i));
    else
      ++i;
  }
}

}  // namespace engine

namespace Tween {

namespace {
engine::TweenRunner& Runner() {
  return engine::Engine::Get().tweens();
}
// Reads the start in the same space, local or world, that Apply will write.
Vec3 Here(GameObject& obj, const TweenOptions& opt) {
  return opt.local ? obj.transform().localPosition() : obj.transform().position();
}
}  // namespace

// The start is taken now, not when the delay ends. Earlier tweens on the object keep running; if
// two write the position, the one added later is applied last and wins.
void MoveTo(GameObject& obj, const Vec3& target, const TweenOptions& opt) {
  engine::TweenRunner::Active t;
  t.target = &obj;
  t.kind = engine::TweenRunner::Kind::Move;
  t.from = Here(obj, opt);
  t.to = target;
  t.opt = opt;
  Runner().Add(std::move(t));
}

// The object's current position is not part of the path, so the first applied frame puts it on the
// path itself.
void MoveAlongPoints(GameObject& obj, std::vector<Vec3> points, const TweenOptions& opt) {
  if (points.empty()) {
    Log::Error("Tween: path for '{}' has no points", obj.name());
    return;
  }
  engine::TweenRunner::Active t;
  t.target = &obj;
  t.kind = engine::TweenRunner::Kind::Path;
  t.points = std::move(points);
  // Apply needs at least one segment. Doubling a single point gives lengths {0, 0}, which holds
  // the object on that point.
  if (t.points.size() == 1) t.points.push_back(t.points.front());
  // One entry per point, each the distance travelled up to it: points 3 and then 4 apart give {0,
  // 3, 7}.
  t.lengths.push_back(0);
  for (std::size_t i = 1; i < t.points.size(); ++i)
    t.lengths.push_back(t.lengths.back() + Distance(t.points[i - 1], t.points[i]));
  t.opt = opt;
  Runner().Add(std::move(t));
}

// If several paths share the name, the first one returned by FindObjectsOfType is used. An unknown
// name is logged and starts nothing.
void MoveAlongPath(GameObject& obj, std::string_view path, const TweenOptions& opt) {
  for (TweenPath* p : FindObjectsOfType<TweenPath>()) {
    if (p->pathName == path) {
      MoveAlongPoints(obj, p->nodes, opt);
      return;
    }
  }
  Log::Error("Tween: no path named '{}' in the scene", path);
}

// Scaling is done on the local scale whatever opt.local says.
void ScaleTo(GameObject& obj, const Vec3& target, const TweenOptions& opt) {
  engine::TweenRunner::Active t;
  t.target = &obj;
  t.kind = engine::TweenRunner::Kind::Scale;
  t.from = obj.transform().localScale();
  t.to = target;
  t.opt = opt;
  Runner().Add(std::move(t));
}

void ScaleFrom(GameObject& obj, const Vec3& from, const TweenOptions& opt) {
  engine::TweenRunner::Active t;
  t.target = &obj;
  t.kind = engine::TweenRunner::Kind::Scale;
  t.from = from;
  // The current scale becomes the end value, so it has to be read before SetLocalScale below
  // overwrites it.
  t.to = obj.transform().localScale();
  t.opt = opt;
  // Applied at once rather than on the first Update, so the object already has the starting scale
  // during a delay.
  obj.transform().SetLocalScale(from);
  Runner().Add(std::move(t));
}

void Stop(GameObject& obj) {
  Runner().Stop(obj);
}
int Count(const GameObject& obj) {
  return Runner().Count(obj);
}

}  // namespace Tween
}  // namespace ts
