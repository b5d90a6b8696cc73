// SPDX-License-Identifier: MIT
#include "platform/animator.h"

#include <cmath>

#include "engine/animator_ik.h"
#include "platform/time.h"

namespace ts {

namespace {

double Weight(double w) {
  return std::isfinite(w) ? std::clamp(w, 0.0, 1.0) : 0.0;
}

// The shortest turn taking direction `from` onto direction `to` (both non-zero).
Quat FromTo(const Vec3& from, const Vec3& to) {
  const Vec3 a = from.Normalized(), b = to.Normalized();
  const double d = Dot(a, b);
  if (d < -1 + 1e-12) {
    // Opposite: half a turn about any axis across them.
    Vec3 axis = Cross(a, Vec3::Right());
    if (axis.SqrLength() < 1e-12) axis = Cross(a, Vec3::Up());
    axis = axis.Normalized();
    return {axis.x, axis.y, axis.z, 0};
  }
  const Vec3 c = Cross(a, b);
  return Quat{c.x, c.y, c.z, 1 + d}.Normalized();
}

// The part of `v` across the unit direction `u`, normalised; zero when `v` lies along it.
Vec3 Across(const Vec3& v, const Vec3& u, double min_length) {
  const Vec3 p = v - u * Dot(v, u);
  return p.Length() > min_length ? p.Normalized() : Vec3{};
}

}  // namespace

void Animator::SetTrigger(std::string_view name) {
  triggers_[std::string(name)] = true;
  ++counts_[std::string(name)];
  for (const AnimatorClip& c : clips) {
    if (c.trigger != name) continue;
    // A new clip replaces the one playing, from the pose that one started from.
    Restore();
    Transform* t = Target();
    base_pos_ = t->localPosition();
    base_rot_ = t->localRotation();
    clip_ = &c;
    playing_ = c.trigger;
    elapsed_ = 0;
    triggers_[std::string(name)] = false;
    return;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  if (auto it = triggers_.find(name); it != triggers_.end()) it->second = false;
}

bool Animator::GetTrigger(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

void Animator::SetBool(std::string_view name, bool value) {
  bools_[std::string(name)] = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

int Animator::triggerCount(std::string_view name) const {
  auto it = counts_.find(name);
  return it == counts_.end() ? 0 : it->second;
}

void Animator::Rebind() {
  Restore();
  triggers_.clear();
  for (BoundArm& b : bound_) b.bound = false;
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& world) {
  goals_[Index(goal)].position = world;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& world) {
  goals_[Index(goal)].rotation = world;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, double weight) {
  goals_[Index(goal)].pos_weight = Weight(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, double weight) {
  goals_[Index(goal)].rot_weight = Weight(weight);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vec3& world) {
  goals_[Index(hint)].hint = world;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, double weight) {
  goals_[Index(hint)].hint_weight = Weight(weight);
}

bool Animator::hasArms() const {
  for (const AnimatorArm* a : {&leftArm, &rightArm})
    if (a->upper && a->lower && a->hand) return true;
  return false;
}

void Animator::SolveIK() {
  // The animated pose first: the bones as bound, the bool poses as their bools say.
  const AnimatorArm* arms[2] = {&leftArm, &rightArm};
  for (int i = 0; i < 2; ++i) {
    const AnimatorArm& a = *arms[i];
    GameObject *u = a.upper.Get(), *l = a.lower.Get(), *h = a.hand.Get();
    if (!u || !l || !h) continue;
    BoundArm& b = bound_[i];
    if (!b.bound) {
      b = {true, u->transform().localRotation(), l->transform().localRotation(),
           h->transform().localRotation()};
    } else {
      u->transform().SetLocalRotation(b.upper);
      l->transform().SetLocalRotation(b.lower);
      h->transform().SetLocalRotation(b.hand);
    }
  }
  for (const AnimatorBoolPose& p : boolPoses)
    if (GameObject* o = p.target.Get())
      o->transform().SetLocalRotation(GetBool(p.flag) ? p.whenSet : p.whenClear);
  for (auto& c : gameObject().components())
    if (c->isActiveAndEnabled())
      if (auto* r = dynamic_cast<AnimatorIKReceiver*>(c.get())) r->OnAnimatorIK();
  for (int i = 0; i < 2; ++i) SolveArm(*arms[i], bound_[i], goals_[i]);
}

// Two bones, solved exactly: the elbow goes where both bones' lengths meet the goal, on the side
// of the hint. A goal out of reach straightens the arm towards it; a hint on the line from
// shoulder to goal (or none) keeps the bend plane of the animated pose, and failing that the
// animator's own downward plane, so no input gives a NaN.
void Animator::SolveArm(const AnimatorArm& arm, BoundArm& bound, const Goal& goal) {
  GameObject *uo = arm.upper.Get(), *lo = arm.lower.Get(), *ho = arm.hand.Get();
  if (!uo || !lo || !ho || !bound.bound) return;
  Transform &upper = uo->transform(), &lower = lo->transform(), &hand = ho->transform();
  const Vec3 s = upper.position(), e = lower.position(), h = hand.position();
  const double a = Distance(s, e), b = Distance(e, h);
  const double scale = a + b;
  if (!(a > 1e-9 && b > 1e-9 && std::isfinite(scale))) return;

  if (goal.pos_weight > 0 && goal.position.IsFinite()) {
    const Vec3 g = LerpUnclamped(h, goal.position, goal.pos_weight);
    Vec3 to_goal = g - s;
    double d = to_goal.Length();
    // A goal on the shoulder itself has no direction: reach where the hand already points.
    const Vec3 u = d > 1e-9 * scale ? to_goal / d : (h - s).Normalized();
    if (u.SqrLength() < 0.5) return;
    d = std::clamp(d, std::max(std::abs(a - b), 1e-6 * scale), scale);
    const double x = (a * a - b * b + d * d) / (2 * d);
    const double y = std::sqrt(std::max(0.0, a * a - x * x));

    const Vec3 hint = goal.hint_weight > 0 && goal.hint.IsFinite()
                          ? LerpUnclamped(e, goal.hint, goal.hint_weight)
                          : e;
    const double min_bend = 1e-6 * scale;
    Vec3 bend = Across(hint - s, u, min_bend);
    if (bend.SqrLength() == 0) bend = Across(e - s, u, min_bend);
    if (bend.SqrLength() == 0) bend = Across(transform().rotation() * -Vec3::Up(), u, 1e-6);
    if (bend.SqrLength() == 0) bend = Across(transform().rotation() * Vec3::Right(), u, 1e-6);

    const Vec3 elbow = s + u * x + bend * y;
    upper.SetRotation((FromTo(e - s, elbow - s) * upper.rotation()).Normalized());
    const Vec3 e2 = lower.position(), h2 = hand.position();
    const Vec3 reach = s + u * d;
    if (Distance(h2, e2) > 1e-9 && Distance(reach, e2) > 1e-9)
      lower.SetRotation((FromTo(h2 - e2, reach - e2) * lower.rotation()).Normalized());
  }
  if (goal.rot_weight > 0) {
    const Quat q = goal.rotation.Normalized();
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
      hand.SetRotation(Slerp(hand.rotation(), q, goal.rot_weight).Normalized());
  }
}

Transform* Animator::Target() const {
  if (GameObject* o = target.Get()) return &o->transform();
  return &transform();
}

void Animator::Restore() {
  if (!clip_) return;
  Transform* t = Target();
  t->SetLocalPosition(base_pos_);
  t->SetLocalRotation(base_rot_);
  clip_ = nullptr;
  playing_.clear();
}

void Animator::LateUpdate() {
  if (!clip_) return;
  elapsed_ += Time::deltaTime();
  if (elapsed_ >= clip_->seconds) {
    Restore();
    return;
  }
  const double u = elapsed_ / clip_->seconds;
  const double wave =
      clip_->frequency > 0 ? std::sin(2 * kPi * clip_->frequency * elapsed_) : std::sin(kPi * u);
  const double k = wave * (clip_->frequency > 0 ? 1 - u : 1);
  Transform* t = Target();
  t->SetLocalPosition(base_pos_ + clip_->position * k);
  t->SetLocalRotation(base_rot_ * Quat::Euler(clip_->euler * k));
}

void Animator::OnEnable() {
  engine::Engine::Get().state<engine::AnimatorIKPass>().Add(this);
}

void Animator::OnDisable() {
  Restore();
  engine::Engine::Get().state<engine::AnimatorIKPass>().Remove(this);
}

void Animator::OnDestroy() {
  if (engine::Engine* e = engine::Engine::Current())
    e->state<engine::AnimatorIKPass>().Remove(this);
}

namespace engine {

void AnimatorIKPass::Add(Animator* a) {
  Remove(a);
  animators_.emplace_back(a);
}

void AnimatorIKPass::Remove(Animator* a) {
  std::erase_if(animators_, [a](const Handle<Animator>& h) { return !h || h.Get() == a; });
}

void AnimatorIKPass::Run() {
  // Only animators with arms solve; the others (camera shakes, drift leans) cost a look.
  for (std::size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i].Get(); a && a->isActiveAndEnabled() && a->hasArms())
      a->SolveIK();
}

}  // namespace engine

}  // namespace ts
