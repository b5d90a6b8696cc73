// SPDX-License-Identifier: MIT
// The widget components' own behaviour: canvas scaling, layout values, fades and editing.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace ts {

namespace {
// Callers test the result for null, so widgets can be enabled, disabled or selected while no
// engine is current.
engine::ui::UiSystem* System() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetSystem<engine::ui::UiSystem>() : nullptr;
}
}  // namespace

// Fades ------------------------------------------------------------------------------------

namespace detail {
void AlphaFade::Start(double current, double target, double duration, TimeBase time_base) {
  from = current;
  to = target;
  seconds = duration;
  elapsed = 0;
  base = time_base;
  active = true;
}

double AlphaFade::Advance(double game_dt, double real_dt) {
  elapsed += base == TimeBase::Game ? game_dt : real_dt;
  // Sums of frame times fall a hair short of round numbers.
  if (!(seconds > 0) || elapsed + 1e-9 >= seconds) {
    // Returning the target itself ends the fade on the exact value. A duration that is zero,
    // negative or NaN also lands here, which keeps it out of the division below.
    active = false;
    return to;
  }
  // From 1 to 0 over 0.5 s, 0.2 s in: 1 + (0 - 1) * 0.4 = 0.6.
  return from + (to - from) * (elapsed / seconds);
}
}  // namespace detail

void CanvasGroup::FadeTo(double target, double seconds, TimeBase base) {
  target = std::clamp(target, 0.0, 1.0);
  // Starts from the present alpha, so a fade that replaces a running one carries on without a
  // jump.
  fade_.Start(alpha, target, seconds, base);
  // With no duration the target applies at once rather than at the next Update, and the fade is
  // switched off so that Update leaves alpha alone.
  if (!(seconds > 0)) {
    fade_.active = false;
    alpha = target;
  }
}

void CanvasGroup::Update() {
  if (fade_.active) alpha = fade_.Advance(Time::deltaTime(), Time::unscaledDeltaTime());
}

void Graphic::FadeTo(double target, double seconds, TimeBase base) {
  target = std::clamp(target, 0.0, 1.0);
  fade_.Start(color.a, target, seconds, base);
  if (!(seconds > 0)) {
    fade_.active = false;
    color.a = static_cast<float>(target);
  }
}

void Graphic::Update() {
  if (fade_.active)
    color.a = static_cast<float>(fade_.Advance(Time::deltaTime(), Time::unscaledDeltaTime()));
}

// Canvas and layout values -------------------------------------------------------------------

namespace {

// Screen pixels per reference unit that fit a w x h screen to a reference of ref_w x ref_h.
double Fitted(const Canvas& c, int screen_w, int screen_h, double ref_w, double ref_h) {
  // A 1600 x 1200 screen on an 800 x 800 reference gives 2 and 1.5: Expand takes 1.5 and the whole
  // reference fits, Shrink takes 2 and the canvas never exceeds the reference.
  const double sx = screen_w / ref_w, sy = screen_h / ref_h;
  switch (c.fit) {
    case CanvasFit::Expand:
      return std::min(sx, sy);
    case CanvasFit::Shrink:
      return std::max(sx, sy);
    case CanvasFit::Match: {
      // Blending in log space keeps a 2x-wide and a 2x-tall screen symmetric.
      const double m = std::clamp(c.match, 0.0, 1.0);
      // Ratios of 2 and 0.5 at an even match give exp2(0) = 1, where a plain average would give
      // 1.25.
      return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
    }
  }
  return 1;
}

}  // namespace

bool Canvas::TallFor(int screen_w, int screen_h) const {
  if (screen_w <= 0 || screen_h <= 0 || !(tallWidth > 0) || !(tallHeight > 0) ||
      !(referenceWidth > 0) || !(referenceHeight > 0))
    return false;
  // The tall layout wins only with a strictly larger scale; a tie keeps the normal one. With
  // Expand, 1080 x 1920 fits a 1920 x 1080 reference at 0.5625 and a 1080 x 1920 tall size at 1,
  // so tall is used.
  return Fitted(*this, screen_w, screen_h, tallWidth, tallHeight) >
         Fitted(*this, screen_w, screen_h, referenceWidth, referenceHeight);
}

double Canvas::ScaleFor(int screen_w, int screen_h) const {
  if (screen_w <= 0 || screen_h <= 0 || !(referenceWidth > 0) || !(referenceHeight > 0)) return 1;
  const bool tall = TallFor(screen_w, screen_h);
  const double ref_w = tall ? tallWidth : referenceWidth;
  const double ref_h = tall ? tallHeight : referenceHeight;
  const double fitted = Fitted(*this, screen_w, screen_h, ref_w, ref_h);
  // The player's interface scale, 0.75 to 2, as far as the canvas keeps its minimum size.
  const engine::Engine* e = engine::Engine::Current();
  const double wish = fitted * (e ? std::clamp(e->device().interface_scale, 0.75, 2.0) : 1.0);
  // The minimum size counts only for the normal layout. Without one the reference itself is the
  // minimum, so under Expand the player's scale cannot enlarge anything.
  const double min_w = !tall && minimumWidth > 0 ? minimumWidth : ref_w;
  const double min_h = !tall && minimumHeight > 0 ? minimumHeight : ref_h;
  const double most = std::min(screen_w / min_w, screen_h / min_h);
  // Shrinking is not limited; growing stops at `most`. With a fitted scale of 1 on 1920 x 1080, a
  // minimum of 1280 x 720 and a wish of 2, the result is 1.5. The outer max keeps the limit from
  // pushing the scale below the fitted one.
  return wish <= fitted ? wish : std::max(fitted, std::min(wish, most));
}

Vec2 Canvas::SizeFor(int screen_w, int screen_h) const {
  if (screen_w <= 0 || screen_h <= 0) return {referenceWidth, referenceHeight};
  const double s = ScaleFor(screen_w, screen_h);
  return {screen_w / s, screen_h / s};
}

void Canvas::OnEnable() {
  if (auto* s = System()) s->Register(this);
}

void Canvas::OnDisable() {
  if (auto* s = System()) s->Unregister(this);
}

Vec2 Widget::anchoredPosition() const {
  const Vec3 p = transform().localPosition();
  return {p.x, p.y};
}

void Widget::SetAnchoredPosition(Vec2 p) {
  const Vec3 old = transform().localPosition();
  transform().SetLocalPosition({p.x, p.y, old.z});
}

void Widget::Stretch(double inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {-2 * inset, -2 * inset};
  SetAnchoredPosition({0, 0});
}

void Widget::SetTall(Vec2 position, Vec2 size, Vec2 anchor) {
  // The position is stored relative to the current anchored position, so set the normal position
  // first: at (10, 20), a tall position of (30, 50) is kept as (20, 30).
  tall = Placement{anchor, anchor, anchor, size, position - anchoredPosition()};
}

void Widget::SetTallStretch(double inset) {
  tall = Placement{{0, 0}, {1, 1}, {0.5, 0.5}, {-2 * inset, -2 * inset},
                   Vec2{} - anchoredPosition()};
}

Vec2 Widget::SizeIn(Vec2 parent_size) const {
  // The anchors' share of the parent plus sizeDelta: anchors 0.25 to 0.75 in a 400 wide parent
  // with a delta of 20 give 220. An inset larger than the parent allows ends at 0, not below.
  return {std::max(0.0, parent_size.x * (anchorMax.x - anchorMin.x) + sizeDelta.x),
          std::max(0.0, parent_size.y * (anchorMax.y - anchorMin.y) + sizeDelta.y)};
}

void Image::SetNativeSize() {
  if (!sprite) return;
  Widget* w = gameObject().GetComponent<Widget>();
  if (!w) w = gameObject().AddComponent<Widget>();
  // With both anchors on one point the parent's size drops out of SizeIn, and sizeDelta alone is
  // the size.
  w->anchorMax = w->anchorMin;
  w->sizeDelta = {static_cast<double>(sprite.width()), static_cast<double>(sprite.height())};
}

// Selectables -------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
  if (!interactable) return false;
  // The walk starts at this object and goes up to the root; one enabled, non-interactable group on
  // the way is enough to block the widget.
  for (const GameObject* o = &gameObject(); o; o = o->parentObject())
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
      if (g->enabled() && !g->interactable) return false;
  return true;
}

bool Selectable::isSelected() const {
  auto* s = System();
  return s && s->selected() == this;
}

void Selectable::Select() {
  if (auto* s = System()) s->SetSelected(this);
}

Color Selectable::CurrentTint() const {
  if (!IsInteractable()) return colors.disabled;
  if (pressed_) return colors.pressed;
  if (hovered_ || isSelected()) return colors.highlighted;
  return colors.normal;
}

void Selectable::OnDisable() {
  // Cleared here so that the widget does not come back with a stale pressed or hovered tint.
  pressed_ = hovered_ = false;
  auto* s = System();
  if (s && s->selected() == this) s->SetSelected(nullptr);
}

void InputField::SetText(std::string t) {
  t = engine::ui::Utf8Prefix(t, characterLimit > 0 ? characterLimit : -1);
  // Compared after the cut to the limit, so setting the same text again raises no event.
  if (t == text_) return;
  text_ = std::move(t);
  caret_ = std::clamp(caret_, 0, engine::ui::Utf8Length(text_));
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
  caret_ = engine::ui::Utf8Length(text_);
  Select();
}

void InputField::DeactivateInputField() {
  // This check, with the flag cleared before the event, gives one onEndEdit per activation, even
  // if a handler calls back in here.
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::Insert(std::string_view utf8) {
  if (!focused_) return;
  // Control characters (new lines, tabs) have no place in a one-line field.
  std::string clean;
  for (char32_t cp : engine::ui::DecodeUtf8(utf8))
    if (cp >= 0x20 && cp != 0x7f) engine::ui::AppendUtf8(clean, cp);
  const int len = engine::ui::Utf8Length(text_);
  // Counted in characters, not bytes: a limit of 5 with 3 already typed leaves room for 2, so
  // "abcd" goes in as "ab".
  int room = characterLimit > 0 ? characterLimit - len : engine::ui::Utf8Length(clean);
  if (room <= 0 || clean.empty()) return;
  clean = engine::ui::Utf8Prefix(clean, room);
  // caret_ counts characters while the string is indexed by bytes, hence the conversion.
  const std::size_t at = engine::ui::Utf8Offset(text_, caret_);
  text_.insert(at, clean);
  caret_ += engine::ui::Utf8Length(clean);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
  if (!focused_ || caret_ <= 0) return;
  // Removes every byte of the character before the caret: in "aé" with the caret at 2, bytes 1 and
  // 2 go.
  const std::size_t from = engine::ui::Utf8Offset(text_, caret_ - 1);
  const std::size_t to = engine::ui::Utf8Offset(text_, caret_);
  text_.erase(from, to - from);
  --caret_;
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::MoveCaret(int delta) {
  caret_ = std::clamp(caret_ + delta, 0, engine::ui::Utf8Length(text_));
}

void InputField::OnDisable() {
  // Comes first so that a field disabled during editing still reports its text through onEndEdit
  // before it gives up the focus.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Refresh() {
  if (Text* t = textComponent.Get()) t->text = text_;
  if (Graphic* p = placeholder.Get()) p->gameObject().SetActive(text_.empty());
}

void ScrollBar::SetValue(double v) {
  // A NaN would pass through the clamp and stay in value_.
  if (!std::isfinite(v)) return;
  v = std::clamp(v, 0.0, 1.0);
  // Five steps allow 0, 0.25, 0.5, 0.75 and 1, so 0.6 becomes 0.5. The comparison follows the
  // snapping, so movement within one step raises no event.
  if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
  if (v == value_) return;
  value_ = v;
  PlaceHandle();
  onValueChanged.Invoke(value_);
}

void ScrollBar::SetSize(double s) {
  if (!std::isfinite(s)) return;
  size_ = std::clamp(s, 0.0, 1.0);
  PlaceHandle();
}

void ScrollBar::PlaceHandle() {
  Widget* h = handleRect.Get();
  if (!h) return;
  // The handle travels over what its own size leaves free: size 0.25 at value 0.5 spans 0.375 to
  // 0.625, and at value 1 it ends exactly at 1.
  const double start = value_ * (1 - size_);
  double lo = start, hi = start + size_;
  if (direction == ScrollDirection::RightToLeft || direction == ScrollDirection::TopToBottom) {
    // Mirrored for the reversed directions: value 0 with size 0.25 spans 0.75 to 1.
    lo = 1 - start - size_;
    hi = 1 - start;
  }
  if (direction == ScrollDirection::LeftToRight || direction == ScrollDirection::RightToLeft) {
    h->anchorMin = {lo, 0};
    h->anchorMax = {hi, 1};
  } else {
    h->anchorMin = {0, lo};
    h->anchorMax = {1, hi};
  }
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  // Only the request is recorded; this call moves no content, and a later call overwrites the
  // requested position.
  requested_ = {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0)};
  pending_ = true;
}

}  // namespace ts
