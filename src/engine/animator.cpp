#include "platform/animator.h"

#include <cmath>

#include "platform/time.h"

namespace ts {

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

void Animator::OnDisable() {
  Restore();
}

}  // namespace ts
