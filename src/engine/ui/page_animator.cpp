// SPDX-License-Identifier: MIT
// Page entrances and exits, and the builders content uses to put widgets together.
#include <algorithm>

#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace ts {

// Slides and fades a page between its resting place and an offset one, and builds ready-made
// widget objects. A trigger, called directly or through the bound names, leads to Begin, which
// fixes the start and end poses and applies the start. Update then advances the time and Apply
// mixes the two poses, until the state settles at Shown or Hidden. The builders stack up: a button
// is an image with an optional text child, and images and texts start from CreateWidget.
PageAnimator::PageAnimator() {
  Bind("Setin", [this] { SetTrigger("Setin"); });
  Bind("Setout", [this] { SetTrigger("Setout"); });
}

// Keeps the position found on the first call only. Begin moves the object, so reading it again
// later could take a half-played slide for the resting place.
void PageAnimator::Awake() {
  if (has_rest_) return;
  const Vec3 p = transform().localPosition();
  rest_ = {p.x, p.y};
  has_rest_ = true;
}

void PageAnimator::SetTrigger(std::string_view trigger) {
  if (trigger == "Setin") {
    Begin(true);
  } else if (trigger == "Setout") {
    Begin(false);
  } else {
    Log::Warning("Page '{}' has no animation trigger '{}'", gameObject().name(), trigger);
  }
}

void PageAnimator::Begin(bool in) {
  // A trigger can come before the page has first been shown.
  Awake();
  CanvasGroup* group = nullptr;
  if (fade) {
    group = gameObject().GetComponent<CanvasGroup>();
    if (!group) group = gameObject().AddComponent<CanvasGroup>();
  }
  const Vec3 p = transform().localPosition();
  const Vec2 now{p.x, p.y};
  // Without a slide both ends are the current position, and Apply leaves the position alone.
  const Vec2 out = slide ? Vec2{rest_.x + offset.x, rest_.y + offset.y} : now;
  if (in) {
    // The entrance always plays from the start, as a page that opens again should.
    from_pos_ = out;
    to_pos_ = slide ? rest_ : now;
    from_alpha_ = fade ? 0 : 1;
    to_alpha_ = 1;
    state_ = State::Entering;
  } else {
    // An exit starts from the present position and alpha, so one that interrupts an entrance
    // carries on from there without a jump.
    from_pos_ = now;
    to_pos_ = out;
    from_alpha_ = group ? group->alpha : 1;
    to_alpha_ = fade ? 0 : from_alpha_;
    state_ = State::Leaving;
  }
  elapsed_ = 0;
  Apply(0);
  // With no positive duration Update counts the animation as done at once, so the end state, and
  // any deactivation, is reached inside the trigger call.
  if (!(duration > 0)) Update();
}

void PageAnimator::Update() {
  if (state_ != State::Entering && state_ != State::Leaving) return;
  elapsed_ += timeBase == TimeBase::Game ? Time::deltaTime() : Time::unscaledDeltaTime();
  // The small slack absorbs rounding in the summed frame times: ten steps of 0.1 add up to just
  // under 1, yet finish a duration of 1. Testing the duration first also keeps the division below
  // from dividing by zero.
  const bool done = !(duration > 0) || elapsed_ + 1e-9 >= duration;
  const double t = done ? 1.0 : elapsed_ / duration;
  Apply(Evaluate(state_ == State::Entering ? easeIn : easeOut, t));
  if (!done) return;
  if (state_ == State::Entering) {
    state_ = State::Shown;
  } else {
    state_ = State::Hidden;
    if (deactivateWhenOut) gameObject().SetActive(false);
  }
}

void PageAnimator::Apply(double eased) {
  if (slide) {
    const Vec3 p = transform().localPosition();
    // No clamp: springy curves overshoot on purpose.
    transform().SetLocalPosition({from_pos_.x + (to_pos_.x - from_pos_.x) * eased,
                                  from_pos_.y + (to_pos_.y - from_pos_.y) * eased, p.z});
  }
  // Unlike the position, alpha is clamped, so a curve that overshoots cannot push it outside 0 to
  // 1.
  if (fade) {
    if (CanvasGroup* g = gameObject().GetComponent<CanvasGroup>())
      g->alpha = std::clamp(from_alpha_ + (to_alpha_ - from_alpha_) * eased, 0.0, 1.0);
  }
}

// Builders --------------------------------------------------------------------------------

namespace UI {

Canvas* CreateCanvas(std::string name) {
  GameObject* o = CreateObject(std::move(name));
  return o->AddComponent<Canvas>();
}

Widget* CreateWidget(std::string name, Transform* parent, Vec2 position, Vec2 size, Vec2 anchor) {
  GameObject* o = CreateObject(std::move(name), parent);
  Widget* w = o->AddComponent<Widget>();
  w->SetAnchor(anchor);
  w->pivot = anchor;
  w->sizeDelta = size;
  w->SetAnchoredPosition(position);
  return w;
}

Image* CreateImage(std::string name, Transform* parent, Vec2 position, Vec2 size, Sprite sprite,
                   Color color, Vec2 anchor) {
  Widget* w = CreateWidget(std::move(name), parent, position, size, anchor);
  Image* img = w->gameObject().AddComponent<Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  return img;
}

Text* CreateText(std::string name, Transform* parent, Vec2 position, Vec2 size, std::string text,
                 int font_size, TextAnchor alignment, Color color, Vec2 anchor) {
  Widget* w = CreateWidget(std::move(name), parent, position, size, anchor);
  Text* t = w->gameObject().AddComponent<Text>();
  t->text = std::move(text);
  t->fontSize = font_size;
  t->alignment = alignment;
  t->color = color;
  return t;
}

Button* CreateButton(std::string name, Transform* parent, Vec2 position, Vec2 size,
                     std::string label, Color color, Vec2 anchor) {
  Image* img = CreateImage(std::move(name), parent, position, size,
                           Sprite::Shape(SpriteShape::RoundedRect), color, anchor);
  GameObject& o = img->gameObject();
  Button* b = o.AddComponent<Button>();
  if (!label.empty()) {
    // The font follows the button's height within 10 to 40, with the fraction cut off: a height of
    // 50 gives 22, 20 gives 10 and 100 gives 40.
    const int font = static_cast<int>(std::clamp(size.y * 0.45, 10.0, 40.0));
    // Dark ink on a light button, white on a dark one.
    Text* t = CreateText("Text", &o.transform(), {0, 0}, {0, 0}, std::move(label), font,
                         TextAnchor::MiddleCenter, InkOn(color));
    t->gameObject().GetComponent<Widget>()->Stretch(4);
  }
  return b;
}

}  // namespace UI

}  // namespace ts
